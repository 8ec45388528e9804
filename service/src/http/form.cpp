/*
 * Parses form text with GLib, which undoes the escapes, and copies the pairs out before the table
 * owning them is released.
 */
#include "http/form.h"

#include <glib.h>

#include "http/types.h"

namespace kivora::service {

std::map<std::string, std::string> form_values(const std::string& text, const std::string& malformed) {
  std::map<std::string, std::string> values;
  if (text.empty()) return values;
  GError* error = nullptr;
  GHashTable* params = g_uri_parse_params(text.c_str(), -1, "&", G_URI_PARAMS_WWW_FORM, &error);
  // A null table means malformed text; the GError is ours to free before throwing.
  if (!params) {
    g_clear_error(&error);
    throw HttpError(400, malformed);
  }
  GHashTableIter it;
  gpointer key, value;
  g_hash_table_iter_init(&it, params);
  while (g_hash_table_iter_next(&it, &key, &value))
    values[static_cast<const char*>(key)] = static_cast<const char*>(value);
  g_hash_table_unref(params);
  return values;
}

}  // namespace kivora::service
