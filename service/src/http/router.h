#pragma once
// Method + path pattern routing. A pattern is a path whose segments are literal, "{}" (one
// segment, captured decoded into Request::params) or a final "{*}" (the remaining segments,
// captured decoded into Routed::rest).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/types.h"

namespace kivora::service {

struct RoutedRequest : Request {
  std::vector<std::string> rest;
};

using Handler = std::function<Response(const RoutedRequest&)>;

class Router {
 public:
  void add(std::string method, std::string pattern, Handler handler);
  // Finds the route for the request and runs it; 404/405/400 when none fits. Handler errors
  // (HttpError) become their answers; any other exception becomes a 500 answer.
  Response dispatch(Request request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  std::vector<Route> routes_;
};

// Splits an encoded path into decoded segments; nullopt when an escape is invalid.
std::optional<std::vector<std::string>> decode_segments(const std::string& encoded_path);

}  // namespace kivora::service
