#pragma once
#include <string>
#include <vector>

namespace kivora::deep_link {

// The arguments that are links of the zelt scheme, in their order.
std::vector<std::string> zelt_links(const std::vector<std::string>& args);

}  // namespace kivora::deep_link
