/*
 * Turns text into one comparable form, in an order that matters: validation, NFC composition, case
 * folding and then the replacement of ё by е.
 */
#include "text/fold.h"

#include <glib.h>

namespace kivora::service {

std::optional<std::string> fold_text(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  // The GLib calls below take a length of -1 and stop at the first NUL, which would silently cut
  // the text.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  gchar* normal = g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_NFC);
  if (!normal) return std::nullopt;
  gchar* folded = g_utf8_casefold(normal, -1);
  g_free(normal);
  std::string result(folded);
  g_free(folded);
  // Russian readers treat ё and е as one letter when searching.
  const std::string yo = "\xD1\x91", ye = "\xD0\xB5";
  // Composition and folding have already turned Ё, and е with a separate diaeresis, into this one
  // sequence.
  for (size_t at = result.find(yo); at != std::string::npos; at = result.find(yo, at + ye.size()))
    result.replace(at, yo.size(), ye);
  return result;
}

}  // namespace kivora::service
