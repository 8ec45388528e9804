#pragma once
// The update package: a gzip-compressed tar archive whose member "kivora" is the new executable.
#include <string>
#include <string_view>

#include "app/result.h"

namespace kivora::update {

inline constexpr std::string_view kPackageExecutable = "kivora";

// The bytes of the package's executable, or a Russian text saying why there are none.
Result<std::string> executable_from_package(std::string_view package);

}  // namespace kivora::update
