/*
 * Builds the line in two passes: each argument first loses its token values, then the list is
 * quoted and escaped so that it stays on one line.
 */
#include "instance/second_launch_line.h"

#include <cstdio>
#include <string_view>

namespace kivora::instance {
namespace {

void append_quoted(std::string& out, const std::string& text) {
  out.push_back('"');
  // Unsigned, so UTF-8 bytes from 0x80 up are not taken for negative control codes and pass
  // through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u{%x}", c);
          out += escaped;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

}  // namespace

// Keeps the key and drops its value up to the next '&' or '#': "?access=abc&id=1" becomes
// "?access=&id=1".
std::string without_tokens(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    out.push_back(c);
    // A key counts only right after a separator, so "?myaccess=1" is kept whole.
    if (c != '?' && c != '&' && c != '#') continue;
    for (const std::string_view key : {"access=", "refresh="}) {
      if (text.compare(i, key.size(), key) != 0) continue;
      out += key;
      i += key.size();
      while (i < text.size() && text[i] != '&' && text[i] != '#') ++i;
      break;
    }
  }
  return out;
}

std::string quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    append_quoted(out, texts[i]);
  }
  return out + "]";
}

std::string second_launch_line(const std::vector<std::string>& args) {
  std::vector<std::string> shown;
  for (const auto& arg : args) shown.push_back(without_tokens(arg));
  return "A new app instance was opened with " + quoted_list(shown) +
         " and the deep link event was already triggered";
}

}  // namespace kivora::instance
