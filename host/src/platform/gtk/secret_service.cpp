/*
 * Keeps named secrets in the desktop keyring through libsecret's asynchronous calls. Each
 * operation creates a Pending with begin, which also starts the time limit, and passes it as user
 * data to the libsecret call. Either on_finished or on_time_limit reaches the caller first, but
 * on_finished is what frees the Pending, even after a timeout. Both callbacks run on the main
 * loop, so the shared flags need no lock.
 */
#include "platform/gtk/secret_service.h"

#include <libsecret/secret.h>

#include <functional>
#include <string>

namespace kivora::gtk {
namespace {

const SecretSchema* session_schema() {
  // Static because the asynchronous calls use the schema after the method that started them has
  // returned. The entry with a null name ends the attribute list.
  static const SecretSchema schema = {
      "net.kivora.papp.Session",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Takes ownership of the error and frees it; a null error yields a general text.
std::string take_message(GError* error) {
  std::string message = error ? error->message : "secret service failure";
  if (error) g_error_free(error);
  return message;
}

// One asynchronous call to the Secret Service. Its caller is answered once: by `finish` with the
// service's result, or by `give_up` when the time limit passes first; the call is cancelled then
// (which also dismisses a prompt it is waiting on) and its late result is only read and dropped.
struct Pending {
  std::function<void(GAsyncResult* result, bool answer)> finish;
  std::function<void()> give_up;
  GCancellable* cancellable = g_cancellable_new();
  guint timer = 0;
  bool answered = false;
};

// Sets `answered` before cancelling, so that the completion which the cancellation brings about
// finds the caller already served. The Pending stays alive here, because libsecret still holds it
// as user data.
gboolean on_time_limit(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep on_finished from
  // removing it a second time.
  pending->timer = 0;
  pending->answered = true;
  pending->give_up();
  g_cancellable_cancel(pending->cancellable);
  return G_SOURCE_REMOVE;
}

void on_finished(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  if (pending->timer != 0) g_source_remove(pending->timer);
  // `finish` runs even after a timeout, because the result and its error must be collected to be
  // freed; the flag only decides whether the caller hears of it.
  pending->finish(result, !pending->answered);
  g_object_unref(pending->cancellable);
  delete pending;
}

// The returned Pending must go to exactly one libsecret call with on_finished as its callback,
// since nothing else deletes it.
Pending* begin(std::function<void(GAsyncResult*, bool)> finish, std::function<void(const std::string&)> fail) {
  auto* pending = new Pending{std::move(finish), [fail] {
                                fail("the secret service did not answer within " +
                                     std::to_string(kSecretServiceAnswerSeconds) + " s");
                              }};
  pending->timer = g_timeout_add_seconds(kSecretServiceAnswerSeconds, on_time_limit, pending);
  return pending;
}

// Secrets are kept per application data folder, so two profiles of one user never mix.
class SecretServiceBackend : public SecretBackend {
 public:
  explicit SecretServiceBackend(std::string folder) : folder_(std::move(folder)) {}

  void get(const std::string& name, Got answer) override {
    using Found = Result<std::optional<std::string>>;
    // Used only for the time limit; errors from the service itself go through the finish function
    // below.
    auto fail = [answer](const std::string& error) { answer(Found::failure(error)); };
    Pending* pending = begin([answer](GAsyncResult* result, bool answer_now) {
      GError* error = nullptr;
      gchar* value = secret_password_lookup_finish(result, &error);
      // Three outcomes: an error is a failure, a null value without an error means no such secret
      // is stored and succeeds with nullopt, and anything else is the secret.
      Found found = error != nullptr   ? Found::failure(take_message(error))
                    : value == nullptr ? Found::success(std::nullopt)
                                       : Found::success(std::string(value));
      // libsecret's own free function wipes the password memory before releasing it, so the copy
      // in `found` is made first.
      if (value != nullptr) secret_password_free(value);
      if (answer_now) answer(found);
    }, fail);
    // The attribute pairs must match those used by set and remove, and the list has to end with a
    // null pointer.
    secret_password_lookup(session_schema(), pending->cancellable, on_finished, pending, "name", name.c_str(),
                           "folder", folder_.c_str(), nullptr);
  }

  void set(const std::string& name, const std::string& value, Finished answer) override {
    Pending* pending = begin(done_reader(answer, secret_password_store_finish), failer(answer));
    const std::string label = "Kivora session: " + name;
    // Storing under a name and folder that already exist updates that item instead of adding
    // another. The label is only for display and takes no part in lookups.
    secret_password_store(session_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                          pending->cancellable, on_finished, pending, "name", name.c_str(), "folder",
                          folder_.c_str(), nullptr);
  }

  void remove(const std::string& name, Finished answer) override {
    Pending* pending = begin(done_reader(answer, secret_password_clear_finish), failer(answer));
    secret_password_clear(session_schema(), pending->cancellable, on_finished, pending, "name", name.c_str(),
                          "folder", folder_.c_str(), nullptr);
  }

 private:
  // Shared by set and remove, whose libsecret finish functions have the same signature.
  static std::function<void(GAsyncResult*, bool)> done_reader(Finished answer,
                                                               gboolean (*read)(GAsyncResult*, GError**)) {
    return [answer, read](GAsyncResult* result, bool answer_now) {
      GError* error = nullptr;
      // The boolean is ignored and only the error counts: clearing returns FALSE without an error
      // when nothing matched, so removing an absent secret succeeds.
      read(result, &error);
      Result<Done> done = error != nullptr ? Result<Done>::failure(take_message(error)) : Result<Done>::success({});
      if (answer_now) answer(done);
    };
  }

  static std::function<void(const std::string&)> failer(Finished answer) {
    return [answer](const std::string& error) { answer(Result<Done>::failure(error)); };
  }

  std::string folder_;
};

}  // namespace

std::unique_ptr<SecretBackend> connect_secret_service(const std::filesystem::path& data_dir) {
  // Without a session bus GLib would try to start one for us; there is no service to find then.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return nullptr;
  return std::make_unique<SecretServiceBackend>(data_dir.string());
}

}  // namespace kivora::gtk
