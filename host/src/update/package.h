#pragma once
// The update package: a gzip-compressed tar archive whose member "kivora" is the new executable.
#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace kivora::update {

inline constexpr std::string_view kPackageExecutable = "kivora";
// The largest package downloaded, and the largest program taken out of one.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{512} << 20;

// Writes the package's executable, read from the open package file `package_fd`, to `program_fd`;
// or answers a Russian text saying why there is none.
Result<Done> extract_program(int package_fd, int program_fd);

}  // namespace kivora::update
