/*
 * Gives the raw body to libsoup's multipart parser and copies out the first part whose
 * Content-Disposition name equals the field. The result owns its strings, so it stays valid after
 * the parser's memory is freed.
 */
#include "http/multipart.h"

#include <libsoup/soup.h>

namespace kivora::service {

std::optional<FormPart> multipart_field(const Request& request, const std::string& field) {
  auto type = request.header("content-type");
  if (type.rfind("multipart/form-data", 0) != 0) return std::nullopt;
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART);
  // libsoup takes the boundary from this header, so a header set is made just for the parser.
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  GBytes* body = g_bytes_new(request.body.data(), request.body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, body);
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
  if (!multipart) return std::nullopt;
  std::optional<FormPart> found;
  for (int i = 0; i < soup_multipart_get_length(multipart) && !found; ++i) {
    SoupMessageHeaders* part_headers = nullptr;
    GBytes* part_body = nullptr;
    // The part's headers and body belong to the multipart object and must not be released here.
    if (!soup_multipart_get_part(multipart, i, &part_headers, &part_body)) continue;
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    // The two outputs are set only on success, hence they are freed inside this branch.
    if (soup_message_headers_get_content_disposition(part_headers, &disposition, &params)) {
      auto* name = static_cast<const char*>(g_hash_table_lookup(params, "name"));
      if (name && field == name) {
        FormPart part;
        if (auto* filename = static_cast<const char*>(g_hash_table_lookup(params, "filename"))) part.filename = filename;
        if (auto* content_type = soup_message_headers_get_content_type(part_headers, nullptr))
          part.content_type = content_type;
        gsize size = 0;
        auto* data = static_cast<const char*>(g_bytes_get_data(part_body, &size));
        // An empty part may give a null pointer, which assign must not receive.
        part.data.assign(data ? data : "", size);
        found = std::move(part);
      }
      g_free(disposition);
      g_hash_table_destroy(params);
    }
  }
  soup_multipart_free(multipart);
  return found;
}

}  // namespace kivora::service
