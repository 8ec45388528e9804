#pragma once
// A body sent slowly, as over a poor link: the status and headers at once (the whole length
// announced), then a slice of the body every tenth of a second at the given bytes per second. When
// the injected faults are removed the rest goes at once.

#include <libsoup/soup.h>

#include "app/service.h"
#include "http/types.h"

namespace kivora::service {

// Answers `msg` with `response` at `bytes_per_second`; `logged` is the request log's entry (0 when
// not logged), which gets the status once the head is written.
void write_trickled(SoupServerMessage* msg, const Response& response, Service& service, long long logged,
                    int bytes_per_second);

}  // namespace kivora::service
