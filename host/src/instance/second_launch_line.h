#pragma once
// The one line the running instance writes when a second launch is handed to it.
#include <string>
#include <vector>

namespace kivora::instance {

// The texts as a bracketed list of quoted texts: ["kivora", "zelt://anime?id=1"].
std::string quoted_list(const std::vector<std::string>& texts);

std::string second_launch_line(const std::vector<std::string>& args);

}  // namespace kivora::instance
