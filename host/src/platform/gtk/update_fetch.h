#pragma once
// Fetches a file from the update host (manifest or package) and hands its body on piece by piece
// as it arrives, within download limits (size, deadline, rate): a server that trickles, never
// ends or sends too much is cut off with the limit's reason instead of being waited on or held in
// memory.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <libsoup/soup.h>

#include "base/result.h"
#include "update/download_watch.h"

namespace kivora::gtk {

struct BodyHandlers {
  // The answer's status and announced length, before its body; a failure ends the fetch.
  std::function<Result<Done>(guint status, std::optional<std::uint64_t> length)> headers;
  // Each piece of the body in order; a failure ends the fetch.
  std::function<Result<Done>(std::string_view piece)> piece;
  // Called once, after the whole body (as long as announced) or the first failure.
  std::function<void(const Result<Done>& outcome)> finished;
};

// Starts a GET of `address` on `session`; everything after happens on the main loop.
void fetch_update_file(SoupSession* session, const std::string& address, const update::DownloadLimits& limits,
               BodyHandlers handlers);

}  // namespace kivora::gtk
