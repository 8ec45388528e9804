// The media host (demo media, user pictures), picture uploads and the image proxy.

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>

#include "http/multipart.h"
#include "routes/routes.h"

namespace kivora::service {
namespace {

namespace fs = std::filesystem;

// Tells the picture type from the leading bytes of the data, so neither the file name nor the type
// claimed by the client matters. An empty result means that no known signature matched.
std::string picture_type(const std::string& data) {
  auto starts = [&](const std::string& magic, size_t at = 0) { return data.compare(at, magic.size(), magic) == 0; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xff\xd8\xff")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  if (starts("RIFF") && starts("WEBP", 8)) return "image/webp";
  return {};
}

// Compares the end of the path with each extension. The comparison is case-sensitive, so "a.png"
// is image/png while "a.PNG" falls through to the general binary type.
std::string type_for(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".m3u8", "application/vnd.apple.mpegurl"}, {".m4s", "video/iso.segment"}, {".ts", "video/mp2t"}, {".mp4", "video/mp4"},
      {".jpg", "image/jpeg"}, {".png", "image/png"}, {".webp", "image/webp"}, {".gif", "image/gif"}};
  for (const auto& [ext, type] : types)
    if (path.size() > strlen(ext) && path.compare(path.size() - strlen(ext), strlen(ext), ext) == 0) return type;
  return "application/octet-stream";
}

// A file of the media folder named by decoded path segments; 400 for traversal attempts.
Response media_file(Service& service, std::vector<std::string> segments) {
  // One leading "alt" is dropped, so alt/x/a.ts and x/a.ts name the same file. If nothing remains
  // after that, the answer is 404.
  if (!segments.empty() && segments.front() == "alt") segments.erase(segments.begin());
  if (segments.empty()) throw HttpError(404, "no such file");
  std::string path = service.options().media_dir;
  for (const auto& s : segments) {
    // Each segment must be a single plain name. The leading dot covers "." and ".." as well as
    // hidden files, and the separators are looked for because a decoded segment can contain them.
    if (s.empty() || s[0] == '.' || s.find('/') != std::string::npos || s.find('\\') != std::string::npos)
      throw HttpError(400, "the media path is not allowed");
    path += "/" + s;
  }
  std::error_code ec;
  // With the error code argument a failed lookup gives false instead of throwing, so missing files
  // and folders both end as 404.
  if (!fs::is_regular_file(path, ec)) throw HttpError(404, "no such file");
  return Response::file_at(path, type_for(path));
}

Response user_picture(Service& service, const std::string& username, const std::string& kind) {
  // A column name cannot be bound as a parameter, so it is picked from two fixed words, while kind
  // itself is bound for the join. The LEFT JOIN keeps users who have uploaded nothing, which
  // separates them from unknown users.
  auto st = service.db().prepare(std::string("SELECT u.id, u.") + (kind == "avatar" ? "avatar" : "banner") +
                                 ", p.file, p.content_type FROM users u LEFT JOIN uploads p ON p.user_id = u.id "
                                 "AND p.kind = ? WHERE u.username = ?");
  st.bind_all({kind, username});
  if (!st.step()) throw HttpError(404, "no such user");
  // An upload wins over the numbered picture. Without one, the number in the user row names a
  // stock file: 3 gives avatars/3.png or banners/3.jpg in the media folder.
  if (!st.is_null(2)) return Response::file_at(service.uploads_dir() + "/" + st.text(2), st.text(3));
  auto n = std::to_string(st.integer(1));
  return media_file(service, {kind == "avatar" ? "avatars" : "banners", kind == "avatar" ? n + ".png" : n + ".jpg"});
}

}  // namespace

void add_media_routes(Router& router, Service& service) {
  router.add("POST", "/api/media/a/upload/{}", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    const auto& kind = r.params[0];
    // The kind becomes a folder name and part of the row's key, so it is limited to these two
    // words before it is used.
    if (kind != "avatar" && kind != "banner") throw HttpError(400, "the upload type must be avatar or banner");
    auto part = multipart_field(r, "upload");
    if (!part) throw HttpError(400, "a multipart form with the field upload is expected");
    auto type = picture_type(part->data);
    if (type.empty()) throw HttpError(415, "the upload is not a PNG, JPEG, GIF or WebP picture");
    // There is one file for each user and kind, named by the user id without an extension, so a
    // new upload replaces the old one. The content type therefore has to be kept in the database.
    auto relative = kind + "/" + me.id;
    auto folder = service.uploads_dir() + "/" + kind;
    g_mkdir_with_parents(folder.c_str(), 0700);
    GError* error = nullptr;
    auto file = service.uploads_dir() + "/" + relative;
    // GLib writes a temporary file and renames it, so a reader gets the old picture or the new
    // one, not a partial one.
    if (!g_file_set_contents(file.c_str(), part->data.data(), static_cast<gssize>(part->data.size()), &error)) {
      std::string message = error->message;
      g_clear_error(&error);
      throw std::runtime_error("cannot store the upload: " + message);
    }
    // The row is written after the file, so a failed write adds no row. A repeated upload updates
    // the existing row for the same user and kind.
    service.db().run(
        "INSERT INTO uploads (user_id, kind, content_type, file, updated_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(user_id, kind) DO UPDATE SET content_type = excluded.content_type, file = excluded.file, "
        "updated_at = excluded.updated_at",
        {me.id, kind, type, relative, now_seconds()});
    return Response::json({{"updated", true}, {"type", kind}});
  });

  router.add("GET", "/media/user/{}/{}", [&service](const RoutedRequest& r) {
    // The size is parsed only to refuse text that is not a number; the same picture is served for
    // every size.
    parse_int(r.params[1], "the picture size");
    return user_picture(service, r.params[0], "avatar");
  });

  router.add("GET", "/media/userbanner/{}", [&service](const RoutedRequest& r) {
    return user_picture(service, r.params[0], "banner");
  });

  router.add("GET", "/media/{*}", [&service](const RoutedRequest& r) { return media_file(service, r.rest); });

  // Posters are passed as "<host>/<path>" (optionally with their scheme); only this service's
  // own media is served, never an outside address.
  router.add("GET", "/proxy/{*}", [&service](const RoutedRequest& r) {
    auto segments = r.rest;
    // A full URL splits at its slashes into "http:", an empty segment, the host and the path. The
    // scheme goes first, then the empty segment if there is one, so both accepted forms start with
    // the host.
    if (segments.size() >= 2 && (segments[0] == "http:" || segments[0] == "https:")) {
      segments.erase(segments.begin());
      if (!segments.empty() && segments.front().empty()) segments.erase(segments.begin());
    }
    auto own = service.base_url().substr(std::string("http://").size());
    auto port = own.substr(own.find(':'));
    // The size is tested first so that the indexes exist; three segments are the host, "media" and
    // at least one name.
    if (segments.size() < 3 || (segments[0] != own && segments[0] != "localhost" + port) || segments[1] != "media")
      throw HttpError(403, "the image proxy serves only this service's media");
    // Only the part after "media" is passed on, so the name checks of media_file apply here too.
    return media_file(service, {segments.begin() + 2, segments.end()});
  });
}

}  // namespace kivora::service
