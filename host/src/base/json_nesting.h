#pragma once
// How deeply a JSON text nests, measured before it is parsed: the parser recurses once per level,
// so text from outside is refused beyond a fixed depth instead of being parsed.
#include <string_view>

namespace kivora {

inline constexpr int kMaxJsonDepth = 64;

// How deeply arrays and objects nest in a JSON text (brackets inside strings do not count).
int json_nesting_depth(std::string_view text);

}  // namespace kivora
