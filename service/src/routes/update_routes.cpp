// The update host: the manifest for a target and architecture, and the signed packages it names.
// A package holds the executable built from this tree for the offered version when there is one.

#include <glib.h>
#include <sodium.h>

#include <filesystem>

#include "routes/routes.h"
#include "update/minisign.h"
#include "update/package.h"

namespace kivora::service {
namespace {

using nlohmann::json;

bool plain_name(const std::string& text, size_t max_length) {
  if (text.empty() || text.size() > max_length) return false;
  for (char c : text)
    if (!(g_ascii_isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  return text[0] != '.';
}

std::string read_file(const std::string& path) {
  gchar* contents = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &size, nullptr)) throw HttpError(503, "cannot read " + path);
  std::string text(contents, size);
  g_free(contents);
  return text;
}

void write_file(const std::string& path, const std::string& data) {
  GError* error = nullptr;
  if (!g_file_set_contents(path.c_str(), data.data(), static_cast<gssize>(data.size()), &error)) {
    std::string message = error->message;
    g_clear_error(&error);
    throw std::runtime_error("cannot write " + path + ": " + message);
  }
}

// Makes (once) the package of a version and its signature; returns the signature file's text.
std::string signed_package(Service& service, const std::string& name, const std::string& version,
                           const std::string& notes) {
  auto package = service.updates_dir() + "/" + name;
  auto signature = package + ".minisig";
  if (g_file_test(signature.c_str(), G_FILE_TEST_EXISTS)) return read_file(signature);
  MinisignKey key;
  try {
    key = read_minisign_key(read_file(service.options().update_key));
  } catch (const SigningError& e) {
    throw HttpError(503, std::string("the update signing key is unusable: ") + e.what());
  }
  // A version built from this tree carries its executable; any other only its notes.
  auto build = service.options().update_builds + "/" + version + "/kivora";
  std::map<std::string, std::string> files;
  if (g_file_test(build.c_str(), G_FILE_TEST_IS_REGULAR)) files["kivora"] = read_file(build);
  else files = {{"kivora-" + version + "/VERSION", version + "\n"}, {"kivora-" + version + "/NOTES", notes + "\n"}};
  auto data = make_tar_gz(files, now_seconds());
  auto text = minisign_signature(key, data, "timestamp:" + std::to_string(now_seconds()) + "\tfile:" + name + "\thashed");
  g_mkdir_with_parents(service.updates_dir().c_str(), 0700);
  write_file(package, data);
  write_file(signature, text);
  return text;
}

std::string base64_of(const std::string& data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

}  // namespace

void add_update_routes(Router& router, Service& service) {
  router.add("GET", "/update/rerod/{}/{}/manifest.json", [&service](const RoutedRequest& r) {
    const auto& target = r.params[0];
    const auto& arch = r.params[1];
    if (!plain_name(target, 20) || !plain_name(arch, 20)) throw HttpError(400, "unknown target or architecture");
    auto version = service.setting("update_version", KIVORA_SERVICE_VERSION);
    // The package may be another version's than the one announced (a replayed package).
    auto package_version = service.setting("update_package_version", version);
    auto notes = service.setting("update_notes", "Исправления и улучшения");
    auto pub_date = service.setting("update_pub_date", "2025-01-01T00:00:00Z");
    auto name = "kivora_" + package_version + "_" + target + "_" + arch + ".tar.gz";
    auto signature = signed_package(service, name, package_version, notes);
    json platform = {{"url", service.base_url() + "/update/packages/" + name}, {"signature", base64_of(signature)}};
    return Response::json({{"version", version},
                           {"notes", notes},
                           {"pub_date", pub_date},
                           {"platforms", {{target + "-" + arch, platform}}}});
  });

  router.add("GET", "/update/packages/{}", [&service](const RoutedRequest& r) {
    const auto& name = r.params[0];
    if (!plain_name(name, 120)) throw HttpError(400, "not a package name");
    auto path = service.updates_dir() + "/" + name;
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) throw HttpError(404, "no such package");
    if (name.size() > 8 && name.substr(name.size() - 8) == ".minisig")
      return Response::file_at(path, "text/plain; charset=utf-8");
    // The test control can have the package served damaged: one byte changed, or cut off halfway.
    auto mode = service.setting("update_package", "good");
    if (mode == "good") return Response::file_at(path, "application/gzip");
    auto response = Response::text(read_file(path), "application/gzip");
    if (mode == "tampered") response.body[response.body.size() / 2] ^= 0x01;
    else response.cut_at = response.body.size() / 2;
    return response;
  });
}

}  // namespace kivora::service
