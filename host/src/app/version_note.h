#pragma once
// The ELF note by which an executable carries its own version, so that an update can read the
// version of a program without running it: owner "Kivora", type 1, and as description the version
// text, NUL-padded to 32 bytes. app/version.cpp writes it into every executable.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kivora {

inline constexpr std::string_view kVersionNoteOwner = "Kivora";
inline constexpr std::uint32_t kVersionNoteType = 1;
inline constexpr std::size_t kVersionNoteSize = 32;

}  // namespace kivora
