#pragma once
// Failures injected through the test-control API: per route, a delay, a status or a malformed
// body, a body sent in pieces, optionally for a limited number of requests.

#include <optional>
#include <string>
#include <vector>

namespace kivora::service {

struct Fault {
  std::string method;      // empty: any method
  std::string path;        // full request path, e.g. "/api/users/me"
  bool prefix = false;     // match every path that starts with `path`
  int delay_ms = 0;
  int status = 0;          // 0: keep the real answer's status
  std::optional<std::string> body;  // replaces the answer's body when set
  int remaining = -1;      // requests left to affect; -1 for no limit
  int piece_bytes = 0;     // when set, the body goes out in pieces of this size…
  int piece_ms = 0;        // …one every this many milliseconds
};

class Faults {
 public:
  void add(Fault fault) { faults_.push_back(std::move(fault)); }
  void clear() { faults_.clear(); }
  const std::vector<Fault>& list() const { return faults_; }
  // The first fault that applies to the request, counted as used.
  std::optional<Fault> take(const std::string& method, const std::string& path);

 private:
  std::vector<Fault> faults_;
};

}  // namespace kivora::service
