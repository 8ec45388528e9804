#pragma once
// Writing an answer's body in pieces with a pause between them, as a server on a real link sends
// a large segment or a poor link trickles it: the client sees it arrive in several reads.

#include <libsoup/soup.h>

#include <cstddef>
#include <functional>

namespace kivora::service {

// Sends the body already set on the message (status and headers included, the whole length
// announced) in pieces of `piece_bytes`, one every `interval_ms`. Once `hurry` says so, the rest
// goes at once. A client that goes away ends it. The message must not have been answered yet.
void send_in_pieces(SoupServerMessage* msg, size_t piece_bytes, unsigned interval_ms,
                    std::function<bool()> hurry = {});

}  // namespace kivora::service
