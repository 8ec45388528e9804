#pragma once
// What a bridge command is: a JSON argument object in, a JSON value or an error text out,
// answered once, now or later.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace kivora::bridge {

using Json = nlohmann::json;

class Reply {
 public:
  using Sink = std::function<void(bool ok, const Json& value, const std::string& error)>;
  explicit Reply(Sink sink) : sink_(std::make_shared<Sink>(std::move(sink))) {}

  void ok(const Json& value = nullptr) const { finish(true, value, {}); }
  void fail(const std::string& error) const { finish(false, nullptr, error); }

 private:
  void finish(bool ok, const Json& value, const std::string& error) const {
    if (!*sink_) return;
    auto sink = std::move(*sink_);
    *sink_ = nullptr;
    sink(ok, value, error);
  }
  std::shared_ptr<Sink> sink_;
};

using Handler = std::function<void(const Json& args, const Reply& reply)>;

// Sends an event to the page's listeners of `event`.
using EventEmitter = std::function<void(const std::string& event, const Json& payload)>;

}  // namespace kivora::bridge
