#pragma once
// Replaces a file's content so that readers see either the old or the new document, never a
// partial one: a temporary file in the same folder is written, flushed to disk and renamed over
// the target.
#include <filesystem>
#include <string_view>

#include "app/result.h"

namespace kivora {

// `mode` is the permission of a newly created file before the process's creation mask applies.
Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view data,
                                   unsigned mode);

}  // namespace kivora
