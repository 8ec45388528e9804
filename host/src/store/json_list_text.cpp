/*
 * Cuts the text of a JSON array into its top-level items and puts such texts together again
 * without parsing an item. Splitting walks the text once and gives views into the caller's buffer,
 * so that buffer must outlive the items; on the way it compares each gap with the exact separators
 * to settle `written_form`. Joining and prepending add those same separators but check nothing, so
 * they rely on texts already in that form.
 */
#include "store/json_list_text.h"

namespace kivora {
namespace {

constexpr std::string_view kOpen = "[\n  ";
constexpr std::string_view kBetween = ",\n  ";
constexpr std::string_view kClose = "\n]";

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

size_t skip_spaces(std::string_view text, size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// Where the value that starts at `at` is followed by the list's ',' or ']' (outside strings and
// nested values); text.size() when the text ends first.
size_t value_end(std::string_view text, size_t at) {
  // In `{"a": [1, 2]}, 5` the comma inside the array is met at depth 2 and passed over; the one
  // after the brace is met at depth 0 and ends the value.
  int depth = 0;
  bool in_string = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      // Steps over the escaped character, so `\"` does not end the string.
      if (c == '\\') ++at;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) return at;
      --depth;
    } else if (c == ',' && depth == 0) {
      return at;
    }
  }
  return text.size();
}

}  // namespace

std::optional<ListItems> split_json_list(std::string_view text) {
  ListItems list;
  size_t at = skip_spaces(text, 0);
  if (at == text.size() || text[at] != '[') return std::nullopt;
  size_t close = skip_spaces(text, at + 1);
  if (close < text.size() && text[close] == ']') {
    list.written_form = text == "[]";
  } else {
    list.written_form = at == 0;
    std::string_view expected = kOpen;
    size_t previous_end = at;
    while (true) {
      const size_t start = skip_spaces(text, at + 1);
      const size_t end = value_end(text, start);
      if (end == text.size()) return std::nullopt;
      size_t last = end;
      while (last > start && is_space(text[last - 1])) --last;
      // An empty item, as in `[1,,2]` or `[1,]`, means the text is no list.
      if (last == start) return std::nullopt;
      // The gap includes the bracket or comma: `[1, 2]` still splits into two items, but its first
      // gap is `[` alone, so it is not the written form.
      list.written_form = list.written_form && text.substr(previous_end, start - previous_end) == expected;
      list.items.push_back(text.substr(start, last - start));
      previous_end = last;
      expected = kBetween;
      at = end;
      if (text[end] == ']') {
        list.written_form = list.written_form && text.substr(last, end + 1 - last) == kClose;
        close = end;
        break;
      }
    }
  }
  if (skip_spaces(text, close + 1) != text.size()) return std::nullopt;
  list.written_form = list.written_form && close + 1 == text.size();
  return list;
}

std::string join_json_list(const std::vector<std::string_view>& items) {
  if (items.empty()) return "[]";
  size_t size = kOpen.size() + kClose.size();
  for (auto item : items) size += item.size() + kBetween.size();
  std::string text;
  text.reserve(size);
  text += kOpen.substr(0, 1);
  for (auto item : items) {
    text += text.size() == 1 ? kOpen.substr(1) : kBetween;
    text += item;
  }
  text += kClose;
  return text;
}

std::string prepend_json_list(std::string_view list, std::string_view front) {
  if (front == "[]") return std::string(list);
  if (list == "[]") return std::string(front);
  // "[\n  A\n]" before "[\n  B\n]" gives "[\n  A,\n  B\n]".
  std::string text;
  text.reserve(front.size() + list.size());
  text += front.substr(0, front.size() - kClose.size());
  text += ',';
  // Keeps the newline and indent after the bracket of `list`, which complete the separator begun
  // by the comma.
  text += list.substr(1);
  return text;
}

}  // namespace kivora
