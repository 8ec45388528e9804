#include "secrets/session_secrets.h"

#include <algorithm>
#include <cctype>

#include "bridge/arguments.h"

namespace kivora {

using Found = Result<std::optional<std::string>>;

SessionSecrets::SessionSecrets(Opener open_service, SecretFile fallback, std::ostream& warnings)
    : open_service_(std::move(open_service)), file_(std::move(fallback)), warnings_(warnings) {}

void SessionSecrets::enqueue(Step step) {
  queue_.push_back(std::move(step));
  run_queue();
}

// One operation at a time: a read never overtakes the write asked before it. A step that ends
// at once lets the loop go on; one that ends later starts the loop again.
void SessionSecrets::run_queue() {
  if (draining_) return;
  draining_ = true;
  while (!busy_ && !queue_.empty()) {
    Step step = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    step([this] {
      busy_ = false;
      run_queue();
    });
  }
  draining_ = false;
}

SecretBackend* SessionSecrets::service() {
  if (!service_opened_) {
    service_opened_ = true;
    service_ = open_service_();
    if (!service_) use_file_from_now_on();
  }
  return use_file_ ? nullptr : service_.get();
}

// The secret service did not answer in time, refused, or is not there: the file keeps the
// session for the rest of the run, starting with what the run already holds.
void SessionSecrets::use_file_from_now_on() {
  if (use_file_) return;
  use_file_ = true;
  warnings_ << "warning: no secret service answers; the session is kept in a private file instead" << std::endl;
  for (const auto& [name, value] : held_) value ? file_.set(name, *value) : file_.forget(name);
}

// Values the file kept while the secret service was away (in an earlier run) are newer than the
// service's own: once the service answers, they move into it one by one and leave the file. A
// secret deleted meanwhile (a sign-out) is deleted from the service too, so it cannot come back.
void SessionSecrets::move_into_service(std::map<std::string, std::optional<std::string>> left,
                                       std::function<void()> next) {
  if (left.empty()) return next();
  auto [name, value] = *left.begin();
  left.erase(left.begin());
  held_[name] = value;
  auto moved = [this, name, left = std::move(left), next](Result<Done> done) mutable {
    if (!done.ok()) {
      use_file_from_now_on();
      return next();
    }
    file_.remove(name);
    move_into_service(std::move(left), std::move(next));
  };
  value ? service_->set(name, *value, std::move(moved)) : service_->remove(name, std::move(moved));
}

void SessionSecrets::get(const std::string& name, SecretBackend::Got answer) {
  enqueue([this, name, answer](std::function<void()> next) {
    SecretBackend* backend = service();
    if (backend == nullptr) {
      auto found = file_.get(name);
      if (found.ok()) held_[name] = found.value();
      answer(found);
      return next();
    }
    backend->get(name, [this, name, answer, next](Found found) {
      if (!found.ok()) {
        use_file_from_now_on();
        answer(file_.get(name));
        return next();
      }
      std::map<std::string, std::optional<std::string>> left;
      if (!file_checked_) {
        file_checked_ = true;
        if (auto kept = file_.values(); kept.ok()) left = kept.value();
      }
      auto in_file = left.find(name);
      if (in_file != left.end()) found = Found::success(in_file->second);
      held_[name] = found.value();
      answer(found);
      move_into_service(std::move(left), next);
    });
  });
}

void SessionSecrets::set(const std::string& name, const std::string& value, SecretBackend::Finished answer) {
  enqueue([this, name, value, answer](std::function<void()> next) {
    held_[name] = value;
    SecretBackend* backend = service();
    if (backend == nullptr) {
      answer(file_.set(name, value));
      return next();
    }
    backend->set(name, value, [this, name, value, answer, next](Result<Done> done) {
      if (done.ok()) {
        answer(file_.remove(name));  // an older value the file kept must not come back
      } else {
        use_file_from_now_on();
        answer(file_.set(name, value));
      }
      next();
    });
  });
}

void SessionSecrets::remove(const std::string& name, SecretBackend::Finished answer) {
  enqueue([this, name, answer](std::function<void()> next) {
    held_[name] = std::nullopt;
    SecretBackend* backend = service();
    if (backend == nullptr) {
      answer(file_.forget(name));
      return next();
    }
    backend->remove(name, [this, name, answer, next](Result<Done> done) {
      if (done.ok()) {
        answer(file_.remove(name));
      } else {
        use_file_from_now_on();
        answer(file_.forget(name));
      }
      next();
    });
  });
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

SecretBackend::Finished answer_done(const bridge::Reply& reply) {
  return [reply](Result<Done> done) { done.ok() ? reply.ok() : reply.fail(done.error()); };
}

}  // namespace

void register_session_operations(bridge::Dispatcher& dispatcher, SessionSecrets& secrets) {
  using bridge::Json;
  using bridge::Reply;
  dispatcher.add_operation("session.get", [&secrets](const Json& args, const Reply& reply) {
    secrets.get(secret_name(args), [reply](Found value) {
      if (!value.ok()) return reply.fail(value.error());
      value.value() ? reply.ok(*value.value()) : reply.ok();
    });
  });
  dispatcher.add_operation("session.set", [&secrets](const Json& args, const Reply& reply) {
    secrets.set(secret_name(args), bridge::argument<std::string>(args, "value"), answer_done(reply));
  });
  dispatcher.add_operation("session.delete", [&secrets](const Json& args, const Reply& reply) {
    secrets.remove(secret_name(args), answer_done(reply));
  });
}

}  // namespace kivora
