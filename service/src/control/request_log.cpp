/*
 * Keeps a bounded list of received requests that can be filtered, and turns their bodies into
 * something readable. record stores an entry and returns its id, with which set_status can fill in
 * the answer's status later. describe_body fills an entry's body fields: text is kept up to a cap,
 * multipart forms become a summary of their parts, and other content is reduced to its size and
 * type.
 */
#include "control/request_log.h"

#include <libsoup/soup.h>

#include <algorithm>

namespace kivora::service {
namespace {

bool is_text_type(const std::string& type) {
  // A body without a type is tried as text; describe_body still requires it to be valid UTF-8.
  if (type.empty() || type.rfind("text/", 0) == 0) return true;
  for (const char* marker : {"json", "xml", "x-www-form-urlencoded", "javascript"})
    if (type.find(marker) != std::string::npos) return true;
  return false;
}

std::string size_text(size_t bytes) { return std::to_string(bytes) + " bytes"; }

// "multipart/form-data: upload (cat.png, image/png, 1234 bytes), note (5 bytes)"
std::string describe_multipart(const std::string& content_type, const std::string& body) {
  // libsoup finds the part boundary in the Content-Type header, so a header set holding just that
  // one is built for the parser.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, bytes);
  g_bytes_unref(bytes);
  soup_message_headers_unref(headers);
  if (!multipart) return "malformed multipart/form-data, " + size_text(body.size());
  std::string text = "multipart/form-data:";
  for (int i = 0; i < soup_multipart_get_length(multipart); ++i) {
    SoupMessageHeaders* part_headers = nullptr;
    GBytes* part_body = nullptr;
    if (!soup_multipart_get_part(multipart, i, &part_headers, &part_body)) continue;
    // Shown for a part whose Content-Disposition is absent or gives no name.
    std::string name = "?";
    std::string details;
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    if (soup_message_headers_get_content_disposition(part_headers, &disposition, &params)) {
      if (auto* value = static_cast<const char*>(g_hash_table_lookup(params, "name"))) name = value;
      if (auto* value = static_cast<const char*>(g_hash_table_lookup(params, "filename"))) details = std::string(value) + ", ";
      g_free(disposition);
      g_hash_table_destroy(params);
    }
    if (auto* type = soup_message_headers_get_content_type(part_headers, nullptr)) details += std::string(type) + ", ";
    details += size_text(g_bytes_get_size(part_body));
    text += (i ? ", " : " ") + name + " (" + details + ")";
  }
  soup_multipart_free(multipart);
  return text;
}

}  // namespace

long long RequestLog::record(LoggedRequest entry) {
  // Ids rise by one and entries are appended, which keeps the log sorted by id; the binary search
  // in set_status depends on that. Once the log is full, the oldest entry makes room.
  entry.id = next_id_++;
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  entries_.push_back(std::move(entry));
  return entries_.back().id;
}

void RequestLog::set_status(long long id, int status) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const LoggedRequest& entry, long long wanted) { return entry.id < wanted; });
  // The search may land on a later entry when the wanted one has already been dropped, so the id
  // is compared before writing.
  if (it != entries_.end() && it->id == id) it->status = status;
}

std::vector<LoggedRequest> RequestLog::list(const RequestFilter& filter) const {
  std::vector<LoggedRequest> found;
  for (const auto& entry : entries_) {
    // `after` is exclusive: passing the last id seen returns only newer entries.
    if (entry.id <= filter.after) continue;
    if (!filter.method.empty() && entry.method != filter.method) continue;
    // An empty prefix compares zero characters and so matches any target.
    if (entry.target.compare(0, filter.prefix.size(), filter.prefix) != 0) continue;
    if (!filter.contains.empty() && entry.target.find(filter.contains) == std::string::npos) continue;
    found.push_back(entry);
  }
  return found;
}

void describe_body(LoggedRequest& entry, const std::string& content_type, const std::string& body, bool over_limit) {
  entry.body_size = body.size();
  if (over_limit) {
    entry.body_note = "over the size limit, refused";
    return;
  }
  if (body.empty()) return;
  if (content_type.rfind("multipart/form-data", 0) == 0) {
    entry.body_note = describe_multipart(content_type, body);
    return;
  }
  const char* valid_end = nullptr;
  // On failure valid_end points at the first bad byte. GLib also counts a NUL byte as invalid when
  // a length is given, so a body with an early NUL is not kept as text.
  bool valid = g_utf8_validate(body.data(), static_cast<gssize>(body.size()), &valid_end);
  size_t valid_length = static_cast<size_t>(valid_end - body.data());
  // A body cut at the cap may end inside a character; only what comes before the cap counts.
  if (is_text_type(content_type) && (valid || valid_length >= RequestLog::kMaxBodyText)) {
    size_t kept = std::min(valid_length, RequestLog::kMaxBodyText);
    const char* end = nullptr;
    // The cap can fall inside a character, so a second pass finds the last whole one: if the cap
    // leaves one byte of a two-byte character, kept drops by one.
    g_utf8_validate(body.data(), static_cast<gssize>(kept), &end);
    kept = static_cast<size_t>(end - body.data());
    entry.body = body.substr(0, kept);
    if (kept < body.size()) entry.body_note = "cut to the first " + size_text(kept);
    return;
  }
  // The content itself is not stored; the entry's body is left alone and only this note describes
  // it.
  entry.body_note = size_text(body.size()) + " of " + (content_type.empty() ? "binary data" : content_type);
}

}  // namespace kivora::service
