#pragma once
// Failures injected through the test-control API: per route, a delay, a status, a malformed body,
// a body sent in pieces or trickled at a slow rate, optionally for a limited number of requests.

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
  int bytes_per_second = 0;  // above 0: the body goes at this rate until the faults are removed
  int piece_bytes = 0;     // when set, the body goes out in pieces of this size…
  int piece_ms = 0;        // …one every this many milliseconds
};

class Faults {
 public:
  void add(Fault fault) { faults_.push_back(std::move(fault)); }
  void clear() {
    faults_.clear();
    ++clears_;
  }
  // How many times the faults were removed: a trickle goes on while this stays as it began.
  long long clears() const { return clears_; }
  const std::vector<Fault>& list() const { return faults_; }
  // The first fault that applies to the request, counted as used.
  std::optional<Fault> take(const std::string& method, const std::string& path);

 private:
  std::vector<Fault> faults_;
  long long clears_ = 0;
};

}  // namespace kivora::service
