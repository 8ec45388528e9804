#pragma once
// Fetches a file from the update host (manifest or package) and hands its body on piece by piece
// as it arrives, within download limits (size, deadline, rate): a server that trickles, never
// ends or sends too much is cut off with the limit's reason instead of being waited on or held in
// memory, and a redirect away from a protected address is refused before it is followed.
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

// What to fetch. Redirects are followed only to addresses the update may come from: https, or http
// on a loopback host when `loopback_http` (development builds).
struct UpdateFile {
  std::string address;
  bool loopback_http = false;
  const char* accept = nullptr;  // the Accept header, when the answer's type matters
};

// Starts a GET of the file on `session`; everything after happens on the main loop. Cancelling
// `cancellable` (when given) ends the fetch with the reason "Загрузка обновления отменена".
void fetch_update_file(SoupSession* session, const UpdateFile& file, const update::DownloadLimits& limits,
                       BodyHandlers handlers, GCancellable* cancellable = nullptr);

}  // namespace kivora::gtk
