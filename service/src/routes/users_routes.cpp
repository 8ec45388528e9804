// Users: the signed-in viewer, other users, user search, presence and connection information.

#include "app/records.h"
#include "routes/routes.h"
#include "text/fold.h"
#include "text/html.h"

#include <fstream>
#include <sstream>

namespace kivora::service {

using nlohmann::json;

// Values outside the range are refused with 400, not clamped. With a default size of 20, "?page=3"
// gives size 20 and page 3, which callers turn into OFFSET 60. The two limits keep that product at
// 100 million or less.
Paging paging_of(const Request& request, long long default_size) {
  Paging p{default_size, 0};
  if (request.has_query("size")) p.size = parse_int(request.query_value("size"), "size");
  if (request.has_query("page")) p.page = parse_int(request.query_value("page"), "page");
  if (p.size < 1 || p.size > 100) throw HttpError(400, "size must be from 1 to 100");
  if (p.page < 0 || p.page > 1000000) throw HttpError(400, "page must be 0 or more");
  return p;
}

// The template is read from disk on each call. A page that cannot be opened is a fault of the
// installation, hence a runtime_error and not an HttpError. Values are escaped by fill_template,
// so callers must not escape them first.
Response html_page(Service& service, const std::string& name, const std::map<std::string, std::string>& values,
                   int status) {
  std::ifstream in(service.share_path("pages/" + name));
  if (!in) throw std::runtime_error("missing page " + name);
  std::stringstream text;
  text << in.rdbuf();
  return Response::text(fill_template(text.str(), values), "text/html; charset=utf-8", status);
}

void add_users_routes(Router& router, Service& service) {
  router.add("GET", "/api/users/me", [&service](const RoutedRequest& r) {
    auto user = service.authenticate(r);
    auto record = user_record(user);
    // The address is added for the viewer's own record; the route for other users returns
    // user_record as it is. No stored value becomes an empty string.
    record["email"] = service.db().text("SELECT email FROM users WHERE id = ?", {user.id}).value_or("");
    return Response::json(record);
  });

  router.add("GET", "/api/users/info/{}", [&service](const RoutedRequest& r) {
    service.authenticate(r);
    auto user = service.user_named(r.params[0]);
    if (!user) throw HttpError(404, "no such user");
    return Response::json(user_record(*user));
  });

  router.add("GET", "/api/app2/users/search/{}", [&service](const RoutedRequest& r) {
    service.authenticate(r);
    auto paging = paging_of(r, 20);
    // The text is folded because it is compared with the username_fold column. instr looks for a
    // literal substring, so % and _ have no special meaning as they would with LIKE.
    auto text = fold_text(r.params[0]);
    if (!text) throw HttpError(400, "the search text is not valid UTF-8");
    // The limit counts bytes after folding: 50 Cyrillic letters of two bytes each reach it.
    if (text->size() > 100) throw HttpError(400, "the search text is too long");
    // Counts the matches on all pages, so a client can tell how many pages there are.
    auto count = service.db().integer("SELECT COUNT(*) FROM users WHERE instr(username_fold, ?) > 0", {*text});
    auto st = service.db().prepare(
        "SELECT id, username, level FROM users WHERE instr(username_fold, ?) > 0 ORDER BY username_fold "
        "LIMIT ? OFFSET ?");
    st.bind_all({*text, paging.size, paging.size * paging.page});
    json content = json::array();
    while (st.step()) content.push_back(user_record({st.text(0), st.text(1), st.integer(2), 0}));
    return Response::json({{"content", content}, {"count", count.value_or(0)}});
  });

  router.add("GET", "/api/events/presense", [&service](const RoutedRequest& r) {
    service.authenticate(r);
    auto names = split_list(r.query_value("users"));
    if (names.size() > 100) throw HttpError(400, "too many users");
    return Response::json(presence_records(service, names));
  });

  // Each value can be replaced by a setting; without one, the ip field repeats the remote address
  // of this request.
  router.add("GET", "/api/i", [&service](const RoutedRequest& r) {
    return Response::json({{"country", service.setting("connection_country", "DE")},
                           {"city", service.setting("connection_city", "Берлин")},
                           {"ip", service.setting("connection_ip", r.remote_ip)}});
  });
}

}  // namespace kivora::service
