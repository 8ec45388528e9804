#pragma once
// Every request the service received (the test-control API's own excepted), so that tests can
// count and inspect what the client sent: method, target, headers, body and the answer's status.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivora::service {

struct LoggedRequest {
  long long id = 0;                            // grows by one per request, never reused
  double at = 0;                               // seconds since the epoch
  std::string method;
  std::string target;                          // path with query, as received (percent-encoded)
  std::map<std::string, std::string> headers;  // names in lower case
  std::optional<std::string> body;             // text bodies; unset for none, binary or multipart
  size_t body_size = 0;
  std::string body_note;                       // for a body kept out: what it was, e.g. its parts
  int status = 0;                              // 0 while the answer is not written yet
};

struct RequestFilter {
  std::string method;    // empty: any
  std::string prefix;    // the target starts with it
  std::string contains;  // the target holds it
  long long after = 0;   // only requests with a greater id
};

class RequestLog {
 public:
  static constexpr size_t kMaxEntries = 5000;
  static constexpr size_t kMaxBodyText = 64 * 1024;

  // Logs a request and returns its id; the oldest entries go once the log is full.
  long long record(LoggedRequest entry);
  void set_status(long long id, int status);
  std::vector<LoggedRequest> list(const RequestFilter& filter) const;
  void clear() { entries_.clear(); }

 private:
  std::deque<LoggedRequest> entries_;
  long long next_id_ = 1;
};

// Fills body, body_size and body_note from a request body: readable text is kept (up to
// kMaxBodyText), a multipart form is described by its parts, anything else by its size and type.
void describe_body(LoggedRequest& entry, const std::string& content_type, const std::string& body, bool over_limit);

}  // namespace kivora::service
