/*
 * Picks out the arguments that begin with "zelt:" in any letter case and copies them unchanged.
 */
#include "deep_link/zelt_links.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kivora::deep_link {
namespace {

bool is_zelt_link(std::string_view arg) {
  constexpr std::string_view scheme = "zelt:";
  // The size check refuses a bare "zelt:" and keeps std::equal from reading past a shorter
  // argument.
  return arg.size() > scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), arg.begin(), [](char a, char b) {
           // Only the argument is lowered, so the scheme constant must stay in lower case.
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::vector<std::string> zelt_links(const std::vector<std::string>& args) {
  std::vector<std::string> links;
  std::copy_if(args.begin(), args.end(), std::back_inserter(links),
               [](const std::string& arg) { return is_zelt_link(arg); });
  return links;
}

}  // namespace kivora::deep_link
