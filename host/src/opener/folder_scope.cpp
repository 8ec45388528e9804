/*
 * Resolves the asked path and each allowed folder to their real locations before comparing them,
 * so a link inside a folder that points elsewhere is judged by its target.
 */
#include "opener/folder_scope.h"

#include <algorithm>
#include <system_error>

namespace kivora {

namespace fs = std::filesystem;

namespace {

// Whether `inner` is `outer` followed by at least one more part; both resolved.
bool strictly_inside(const fs::path& inner, const fs::path& outer) {
  // Compares whole path parts, so /data/app does not contain /data/app2/x, as a plain text prefix
  // would suggest.
  auto [outer_end, inner_at] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outer_end == outer.end() && inner_at != inner.end();
}

}  // namespace

std::optional<fs::path> resolve_inside(std::string_view path, const std::vector<fs::path>& folders) {
  const fs::path asked(path);
  if (path.empty() || !asked.is_absolute()) return std::nullopt;
  std::error_code error;
  const fs::path resolved = fs::canonical(asked, error);
  if (error) return std::nullopt;
  for (const fs::path& folder : folders) {
    const fs::path own = fs::canonical(folder, error);
    // A folder that cannot be resolved, such as one not yet created, is skipped and the rest are
    // still tried.
    if (!error && strictly_inside(resolved, own)) return resolved;
  }
  return std::nullopt;
}

}  // namespace kivora
