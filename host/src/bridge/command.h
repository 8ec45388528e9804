#pragma once
// What a bridge command is: a JSON argument object in, a JSON value or an error text out,
// answered once, now or later.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/listed_name.h"

namespace kivora::bridge {

using Json = nlohmann::json;

// The answer a request gets when the host drops it without answering.
inline constexpr std::string_view kDroppedUnanswered = "the host dropped the request without answering it";

class Reply {
 public:
  using Sink = std::function<void(bool ok, const Json& value, const std::string& error)>;
  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void ok(const Json& value = nullptr) const { state_->finish(true, value, {}); }
  void fail(const std::string& error) const { state_->finish(false, nullptr, error); }

 private:
  // Shared by every copy; when the last copy goes without an answer, the page gets an error
  // instead of a promise that never settles.
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      try {
        finish(false, nullptr, std::string(kDroppedUnanswered));
      } catch (...) {
      }
    }
    void finish(bool ok, const Json& value, const std::string& error) {
      if (!sink) return;
      auto once = std::move(sink);
      sink = nullptr;
      once(ok, value, error);
    }
    Sink sink;
  };
  std::shared_ptr<State> state_;
};

using Handler = std::function<void(const Json& args, const Reply& reply)>;

// Sends an event to the page's listeners of `event`.
using EventEmitter = std::function<void(EventName event, const Json& payload)>;

}  // namespace kivora::bridge
