#pragma once
// The demo update package: a gzip-compressed tar archive holding the offered version's files.

#include <map>
#include <string>

namespace kivora::service {

// A ustar archive of the given files (name → content), gzip-compressed.
std::string make_tar_gz(const std::map<std::string, std::string>& files, long long mtime);

}  // namespace kivora::service
