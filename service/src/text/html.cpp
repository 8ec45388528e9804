/*
 * Fills page templates in a single pass, escaping each value as it is inserted, so the result can
 * stand in HTML text or quoted attributes.
 */
#include "text/html.h"

namespace kivora::service {

std::string escape_html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each input character is looked at once, so the ampersand of an added entity is not escaped
    // again.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string fill_template(const std::string& page, const std::map<std::string, std::string>& values) {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = page.find("{{", at);
    if (open == std::string::npos) break;
    size_t close = page.find("}}", open + 2);
    // An opening mark without a closing one ends the search, and the rest of the page is copied
    // unchanged.
    if (close == std::string::npos) break;
    out.append(page, at, open - at);
    auto it = values.find(page.substr(open + 2, close - open - 2));
    // An unknown name leaves nothing in the output. The search goes on in the page, not in the
    // inserted value, so braces inside a value stay plain text.
    if (it != values.end()) out += escape_html(it->second);
    at = close + 2;
  }
  out.append(page, at, std::string::npos);
  return out;
}

}  // namespace kivora::service
