/*
 * Builds the responses that routes return and reads typed values out of request bodies and texts.
 * The readers share one rule: a value that does not fit throws HttpError 400 with a message naming
 * what was wrong, so handlers can use the results without checking them again. Member readers
 * expect the object that json_body() has already confirmed.
 */
#include "http/types.h"

#include <charconv>

namespace kivora::service {

// The name must be given in lower case, as to_request stores it. A missing header and an empty one
// both come back as an empty string.
std::string Request::header(const std::string& lower_name) const {
  auto it = headers.find(lower_name);
  return it == headers.end() ? std::string() : it->second;
}

// A missing key also gives an empty string; has_query tells the two apart.
std::string Request::query_value(const std::string& key) const {
  auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

Response Response::json(const nlohmann::json& value, int status) {
  Response r;
  r.status = status;
  r.content_type = "application/json";
  // Compact output. The replace handler swaps invalid UTF-8 for the replacement character, where
  // the default would throw while the answer is being built.
  r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

Response Response::text(std::string body, std::string type, int status) {
  Response r;
  r.status = status;
  r.content_type = std::move(type);
  r.body = std::move(body);
  return r;
}

// The status appears both on the HTTP answer and in the body, as in {"message":"no such
// title","status":404}.
Response Response::error(int status, const std::string& message) {
  return json({{"status", status}, {"message", message}}, status);
}

Response Response::redirect(const std::string& location, int status) {
  Response r;
  r.status = status;
  r.headers.emplace_back("Location", location);
  return r;
}

// The path is not opened here; a missing file turns into a 404 when the response is written.
Response Response::file_at(std::string path, std::string type) {
  Response r;
  r.file = std::move(path);
  r.content_type = std::move(type);
  return r;
}

nlohmann::json json_body(const Request& request) {
  // With exceptions off, a syntax error or an empty body yields a discarded value, which the next
  // line turns into a 400.
  auto parsed = nlohmann::json::parse(request.body, nullptr, false);
  if (parsed.is_discarded()) throw HttpError(400, "the body is not valid JSON");
  if (!parsed.is_object()) throw HttpError(400, "the body must be a JSON object");
  return parsed;
}

long long require_int(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw HttpError(400, std::string("missing member ") + name);
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) {
    double value = it->get<double>();
    // Accepts 5.0 and 1e3 but not 5.5. The range is tested first because converting a double that
    // does not fit in a long long is undefined.
    if (value >= -9e15 && value <= 9e15 && value == static_cast<double>(static_cast<long long>(value)))
      return static_cast<long long>(value);
  }
  throw HttpError(400, std::string("member ") + name + " must be a whole number");
}

std::string require_string(const nlohmann::json& object, const char* name, size_t max_length) {
  auto it = object.find(name);
  if (it == object.end()) throw HttpError(400, std::string("missing member ") + name);
  if (!it->is_string()) throw HttpError(400, std::string("member ") + name + " must be a text");
  auto value = it->get<std::string>();
  // Length is counted in bytes: a limit of 100 holds 50 Cyrillic letters in UTF-8.
  if (value.size() > max_length) throw HttpError(400, std::string("member ") + name + " is too long");
  return value;
}

std::string optional_string(const nlohmann::json& object, const char* name, size_t max_length) {
  auto it = object.find(name);
  // An explicit null counts as absent; any other value must pass the same checks as a required
  // text.
  if (it == object.end() || it->is_null()) return {};
  return require_string(object, name, max_length);
}

double optional_number(const nlohmann::json& object, const char* name, double fallback) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw HttpError(400, std::string("member ") + name + " must be a number");
  return it->get<double>();
}

long long parse_int(const std::string& text, const char* what) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12a" is caught by the end test and
  // an overflowing number by ec. Leading spaces and a plus sign are refused too.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw HttpError(400, std::string(what) + " must be a whole number");
  return value;
}

}  // namespace kivora::service
