#include "secrets/session_secrets.h"

#include <algorithm>
#include <cctype>

#include "bridge/arguments.h"

namespace kivora {

SessionSecrets::SessionSecrets(Opener open_service, Opener open_fallback, std::ostream& warnings)
    : open_service_(std::move(open_service)), open_fallback_(std::move(open_fallback)), warnings_(warnings) {}

SecretBackend& SessionSecrets::fallback() {
  if (!fallback_) {
    warnings_ << "warning: no secret service answers; the session is kept in a private file instead"
              << std::endl;
    fallback_ = open_fallback_();
  }
  return *fallback_;
}

template <typename Call>
auto SessionSecrets::with_backend(Call call) -> decltype(call(std::declval<SecretBackend&>())) {
  if (!service_opened_) {
    service_opened_ = true;
    service_ = open_service_();
  }
  if (service_) {
    auto result = call(*service_);
    if (result.ok()) return result;
    // The service stopped answering (or never did): keep using the file from now on.
    service_.reset();
  }
  return call(fallback());
}

Result<std::optional<std::string>> SessionSecrets::get(const std::string& name) {
  return with_backend([&](SecretBackend& backend) { return backend.get(name); });
}

Result<Done> SessionSecrets::set(const std::string& name, const std::string& value) {
  return with_backend([&](SecretBackend& backend) { return backend.set(name, value); });
}

Result<Done> SessionSecrets::remove(const std::string& name) {
  return with_backend([&](SecretBackend& backend) { return backend.remove(name); });
}

bool is_secret_name(const std::string& name) {
  return !name.empty() && name.size() <= 64 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '.' || c == '_' || c == '-';
         });
}

namespace {

std::string secret_name(const bridge::Json& args) {
  std::string name = bridge::argument<std::string>(args, "name");
  if (!is_secret_name(name)) throw bridge::ArgumentError("invalid secret name");
  return name;
}

}  // namespace

void register_session_operations(bridge::Dispatcher& dispatcher, SessionSecrets& secrets) {
  using bridge::Json;
  using bridge::Reply;
  dispatcher.add_operation("session.get", [&secrets](const Json& args, const Reply& reply) {
    auto value = secrets.get(secret_name(args));
    if (!value.ok()) return reply.fail(value.error());
    value.value() ? reply.ok(*value.value()) : reply.ok();
  });
  dispatcher.add_operation("session.set", [&secrets](const Json& args, const Reply& reply) {
    auto done = secrets.set(secret_name(args), bridge::argument<std::string>(args, "value"));
    done.ok() ? reply.ok() : reply.fail(done.error());
  });
  dispatcher.add_operation("session.delete", [&secrets](const Json& args, const Reply& reply) {
    auto done = secrets.remove(secret_name(args));
    done.ok() ? reply.ok() : reply.fail(done.error());
  });
}

}  // namespace kivora
