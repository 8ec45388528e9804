#pragma once
// The one line the running instance writes when a second launch is handed to it.
#include <string>
#include <vector>

namespace kivora::instance {

// The texts as a bracketed list of quoted texts: ["kivora", "zelt://anime?id=1"].
std::string quoted_list(const std::vector<std::string>& texts);

// The text with the values of its `access` and `refresh` query or fragment parameters left out.
std::string without_tokens(const std::string& text);

// The line lists the arguments without their tokens.
std::string second_launch_line(const std::vector<std::string>& args);

}  // namespace kivora::instance
