/*
 * Reads one member's value by running the library's event parser over the record with a handler
 * that keeps a single value and builds no tree. A matching name arms the handler, and the next
 * value or opening bracket disarms it. The parse goes on to the end even after a match, so
 * malformed text further on still gives nothing.
 */
#include "store/record_key.h"

namespace kivora {
namespace {

using Json = nlohmann::json;

// Follows the parse and keeps the scalar value that follows `key` at the record's top level.
class KeyReader : public nlohmann::json_sax<Json> {
 public:
  explicit KeyReader(const std::string& key) : key_(key) {}
  Json value = nullptr;

  bool null() override { return take(nullptr); }
  bool boolean(bool v) override { return take(v); }
  bool number_integer(number_integer_t v) override { return take(v); }
  bool number_unsigned(number_unsigned_t v) override { return take(v); }
  bool number_float(number_float_t v, const string_t&) override { return take(v); }
  bool string(string_t& v) override { return take(v); }
  bool binary(binary_t&) override { return take(nullptr); }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    // For `{"a": {"id": 1}, "id": 2}` and the key `id`, the inner name is met at depth 2 and
    // ignored, so 2 is kept.
    wanted_ = depth_ == 1 && name == key_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool take(Json v) {
    // When a name is repeated, the last scalar wins.
    if (wanted_ && depth_ == 1) value = std::move(v);
    wanted_ = false;
    return true;
  }
  // A list or an object as the member's value is not kept.
  bool open() {
    wanted_ = false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  const std::string& key_;
  int depth_ = 0;
  bool wanted_ = false;
};

}  // namespace

std::optional<Json> record_key(std::string_view record, const std::string& key) {
  KeyReader reader(key);
  if (!Json::sax_parse(record, &reader)) return std::nullopt;
  return reader.value;
}

}  // namespace kivora
