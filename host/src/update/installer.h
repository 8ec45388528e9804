#pragma once
// Puts a downloaded package's executable in place of the running one.
#include <filesystem>
#include <string_view>

#include "app/result.h"
#include "update/minisign.h"

namespace kivora::update {

// Checks the package against `signature_field` (the manifest's Base64 signature) and the key,
// then replaces `executable` atomically with the package's program (a temporary file in its
// folder, flushed, renamed over it). On any failure the old executable is left as it was.
Result<Done> install_package(const PublicKey& key, const std::filesystem::path& executable, std::string_view package,
                             std::string_view signature_field);

}  // namespace kivora::update
