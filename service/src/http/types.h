#pragma once
// Plain request and response values that route handlers work with, free of libsoup.

#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kivora::service {

struct Request {
  std::string method;
  std::string path;                              // percent-encoded, as received
  std::vector<std::string> params;               // decoded path captures of the matched route
  std::map<std::string, std::string> query;      // decoded query values
  std::map<std::string, std::string> headers;    // names in lower case
  std::string body;
  std::string remote_ip;

  std::string header(const std::string& lower_name) const;
  std::string query_value(const std::string& key) const;
  bool has_query(const std::string& key) const { return query.count(key) > 0; }
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string file;  // when set, the body is this file's content
  // When set, the whole body's length is announced but the connection closes after this many bytes.
  std::optional<size_t> cut_at;

  static Response json(const nlohmann::json& value, int status = 200);
  static Response text(std::string body, std::string type = "text/plain; charset=utf-8", int status = 200);
  static Response error(int status, const std::string& message);
  static Response redirect(const std::string& location, int status = 303);
  static Response file_at(std::string path, std::string type);
};

// Thrown by handlers for a clear 4xx answer; the server turns it into Response::error.
struct HttpError : std::runtime_error {
  int status;
  HttpError(int status_code, const std::string& message) : std::runtime_error(message), status(status_code) {}
};

// Parses a JSON object body or throws HttpError 400.
nlohmann::json json_body(const Request& request);

// Typed members of a JSON object; each throws HttpError 400 naming the member on a wrong type.
long long require_int(const nlohmann::json& object, const char* name);
std::string require_string(const nlohmann::json& object, const char* name, size_t max_length = 1000);
std::string optional_string(const nlohmann::json& object, const char* name, size_t max_length = 1000);
double optional_number(const nlohmann::json& object, const char* name, double fallback);

// Whole number from a query or path text, or HttpError 400.
long long parse_int(const std::string& text, const char* what);

}  // namespace kivora::service
