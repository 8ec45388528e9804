#include "platform/gtk/secret_service.h"

#include <libsecret/secret.h>

namespace kivora::gtk {
namespace {

const SecretSchema* session_schema() {
  static const SecretSchema schema = {
      "net.kivora.papp.Session",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

std::string take_message(GError* error) {
  std::string message = error ? error->message : "secret service failure";
  if (error) g_error_free(error);
  return message;
}

// Secrets are kept per application data folder, so two profiles of one user never mix.
class SecretServiceBackend : public SecretBackend {
 public:
  explicit SecretServiceBackend(std::string folder) : folder_(std::move(folder)) {}

  Result<std::optional<std::string>> get(const std::string& name) override {
    using R = Result<std::optional<std::string>>;
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(session_schema(), nullptr, &error, "name", name.c_str(), "folder", folder_.c_str(), nullptr);
    if (error != nullptr) return R::failure(take_message(error));
    if (value == nullptr) return R::success(std::nullopt);
    std::string text = value;
    secret_password_free(value);
    return R::success(std::move(text));
  }

  Result<Done> set(const std::string& name, const std::string& value) override {
    GError* error = nullptr;
    const std::string label = "Kivora session: " + name;
    secret_password_store_sync(session_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                               &error, "name", name.c_str(), "folder", folder_.c_str(), nullptr);
    if (error != nullptr) return Result<Done>::failure(take_message(error));
    return Result<Done>::success({});
  }

  Result<Done> remove(const std::string& name) override {
    GError* error = nullptr;
    secret_password_clear_sync(session_schema(), nullptr, &error, "name", name.c_str(), "folder", folder_.c_str(), nullptr);
    if (error != nullptr) return Result<Done>::failure(take_message(error));
    return Result<Done>::success({});
  }

 private:
  std::string folder_;
};

}  // namespace

std::unique_ptr<SecretBackend> connect_secret_service(const std::filesystem::path& data_dir) {
  // Without a session bus GLib would try to start one for us; there is no service to find then.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return nullptr;
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service == nullptr) {
    if (error) g_error_free(error);
    return nullptr;
  }
  g_object_unref(service);
  return std::make_unique<SecretServiceBackend>(data_dir.string());
}

}  // namespace kivora::gtk
