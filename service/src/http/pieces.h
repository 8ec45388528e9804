#pragma once
// Writing an answer's body in pieces with a pause between them, as a server on a real link sends
// a large segment: the client sees it arrive in several reads.

#include <libsoup/soup.h>

#include <cstddef>

namespace kivora::service {

// Sends the body already set on the message (status and headers included) in pieces of
// `piece_bytes`, one every `interval_ms`. The message must not have been answered yet.
void send_in_pieces(SoupServerMessage* msg, size_t piece_bytes, unsigned interval_ms);

}  // namespace kivora::service
