#pragma once
// Replaces a file's content so that readers see either the old or the new document, never a
// partial one: a temporary file in the same folder is written, flushed to disk and renamed over
// the target. Temporary files are named ".tmp-" and 32 hexadecimal digits, so that one left by
// an ended process can be told apart and removed at the next start.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace kivora {

// `mode` is the permission of a newly created file before the process's creation mask applies.
Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view data,
                                   unsigned mode);

// The same, the new content being `head` followed by the bytes of the open file `rest` from
// `offset` to its end, copied by the kernel without passing through this process.
Result<Done> write_file_atomically(const std::filesystem::path& target, std::string_view head, int rest,
                                   off_t offset, unsigned mode);

// A new, empty temporary file in `folder`, open for reading and writing.
struct TemporaryFile {
  int fd = -1;
  std::filesystem::path path;
};
Result<TemporaryFile> create_temporary_file(const std::filesystem::path& folder, unsigned mode);

// Flushes and closes the temporary file and renames it over `target` (in the same folder). On
// failure the temporary file is removed and the target left as it was.
Result<Done> replace_with_temporary(const TemporaryFile& file, const std::filesystem::path& target);

// Whether a file name is exactly the form temporary files take.
bool is_temporary_file_name(std::string_view name);

// Removes the temporary files left in `folder` (nothing else); answers how many.
int remove_temporary_files(const std::filesystem::path& folder);

// The system's text for an error number, with the number.
std::string describe_os_error(int error);

}  // namespace kivora
