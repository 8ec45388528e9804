/*
 * Splits patterns and request paths with the same function and compares them segment by segment,
 * in the order the routes were added; the first route that fits both path and method answers. The
 * path is split before it is unescaped, so an escaped slash stays inside its segment: /a%2Fb/c has
 * two. Exceptions from a handler are turned into answers in dispatch.
 */
#include "http/router.h"

#include <glib.h>

#include <cstdio>

namespace kivora::service {
namespace {

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= keeps the empty segment after a closing slash: "/a/" gives "a" and "", so it does not
  // match the pattern "/a".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (!parts.empty() && parts.front().empty()) parts.erase(parts.begin());
  return parts;
}

}  // namespace

std::optional<std::vector<std::string>> decode_segments(const std::string& encoded_path) {
  std::vector<std::string> decoded;
  for (const auto& part : split(encoded_path)) {
    char* raw = g_uri_unescape_string(part.c_str(), nullptr);
    if (!raw) return std::nullopt;
    std::string value(raw);
    g_free(raw);
    if (value.find('\0') != std::string::npos) return std::nullopt;
    decoded.push_back(std::move(value));
  }
  return decoded;
}

void Router::add(std::string method, std::string pattern, Handler handler) {
  routes_.push_back({std::move(method), split(pattern), std::move(handler)});
}

Response Router::dispatch(Request request) const {
  auto segments = decode_segments(request.path);
  if (!segments) return Response::error(400, "the address holds an invalid escape");
  bool path_matched = false;
  for (const auto& route : routes_) {
    std::vector<std::string> captured;
    std::vector<std::string> rest;
    bool ok = true;
    size_t i = 0;
    for (; i < route.segments.size(); ++i) {
      const auto& want = route.segments[i];
      if (want == "{*}") {
        if (i < segments->size()) rest.assign(segments->begin() + static_cast<long>(i), segments->end());
        // Marks the whole path as used, so the length check below passes. The rest may be empty:
        // "/x/{*}" also matches "/x".
        i = segments->size();
        break;
      }
      if (i >= segments->size()) { ok = false; break; }
      if (want == "{}") {
        if ((*segments)[i].empty()) { ok = false; break; }
        captured.push_back((*segments)[i]);
      } else if (want != (*segments)[i]) {
        ok = false;
        break;
      }
    }
    if (!ok || i != segments->size()) continue;
    // Remembered so that a known path with the wrong method ends in 405, not 404.
    path_matched = true;
    bool method_ok = route.method == request.method || (route.method == "GET" && request.method == "HEAD");
    if (!method_ok) continue;
    RoutedRequest routed;
    // Moving the request out is fine inside the loop, as both the handler's result and the catch
    // clauses return.
    static_cast<Request&>(routed) = std::move(request);
    routed.params = std::move(captured);
    routed.rest = std::move(rest);
    try {
      return route.handler(routed);
    } catch (const HttpError& e) {
      return Response::error(e.status, e.what());
    } catch (const nlohmann::json::exception&) {
      // Has to stand before the std::exception clause, which would catch JSON errors as well and
      // answer 500.
      return Response::error(400, "a member of the body has the wrong type");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kivora-service: %s %s failed: %s\n", routed.method.c_str(), routed.path.c_str(), e.what());
      return Response::error(500, "internal error");
    }
  }
  if (path_matched) return Response::error(405, "method not allowed here");
  return Response::error(404, "no such address");
}

}  // namespace kivora::service
