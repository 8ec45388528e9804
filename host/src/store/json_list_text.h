#pragma once
// JSON lists as text, in the form `JSON.stringify(list, null, 2)` gives them: "[]" when empty,
// otherwise "[\n  A,\n  B\n]". Lists in that form are joined and cut without parsing the items
// again, so that adding one record to a list of thousands costs a copy of its text, not a parse
// and a new serialisation of every record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// The items of a list, each as its text stands in the list.
struct ListItems {
  std::vector<std::string_view> items;
  // Whether the whole text is exactly the list form above (items themselves are not checked).
  bool written_form = false;
};

// The top-level items of a JSON array's text, or nothing when the text is not one array (the
// items' own syntax is left to whoever parses them).
std::optional<ListItems> split_json_list(std::string_view text);

// The list of `items` (texts as they stand in a list of the written form).
std::string join_json_list(const std::vector<std::string_view>& items);

// The items of `front` followed by those of `list`, both in the written form.
std::string prepend_json_list(std::string_view list, std::string_view front);

}  // namespace kivora
