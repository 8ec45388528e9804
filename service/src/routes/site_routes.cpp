// The web site and its mirror: browser sign-in that hands tokens back through a zelt:// link,
// the e-mail link landing page and simple title pages.

#include "app/records.h"
#include "http/form.h"
#include "routes/routes.h"

namespace kivora::service {
namespace {

std::map<std::string, std::string> form_of(const Request& r) { return form_values(r.body, "the form is malformed"); }

// Final step of both sign-in forms: the access and refresh tokens travel as query parameters of
// the redirect, so the application registered for the link scheme receives them.
Response app_link(Service& service, const std::string& user_id) {
  auto grant = service.tokens().sign_in(user_id);
  return Response::redirect("zelt://auth?access=" + grant.access + "&refresh=" + grant.refresh);
}

// The texts go into the page through html_page, whose template filling escapes them for HTML, so
// they are passed raw here.
Response title_page(Service& service, const std::string& id_text) {
  auto id = parse_int(id_text, "the title id");
  auto titles = title_records(service, "id = ?", {id}, "id", 1, 0);
  if (titles.empty()) throw HttpError(404, "no such title");
  const auto& t = titles[0];
  return html_page(service, "title.html",
                   {{"russian", t["titles"]["russian"].get<std::string>()},
                    {"description", t["description"].get<std::string>()},
                    {"poster", t["poster"].get<std::string>()}});
}

}  // namespace

void add_site_routes(Router& router, Service& service) {
  router.add("GET", "/site/auth/goapp", [&service](const RoutedRequest&) {
    return html_page(service, "goapp.html", {{"error", ""}, {"username", ""}});
  });
  router.add("POST", "/site/auth/goapp", [&service](const RoutedRequest& r) {
    auto form = form_of(r);
    // Indexing the form map yields an empty string for a field the browser did not send, so a
    // missing field is handled like an empty one.
    auto user_id = password_user(service, form["username"], form["password"]);
    // A failed sign-in shows the form again with status 401 and the user name filled in; the
    // password is not sent back.
    if (!user_id)
      return html_page(service, "goapp.html",
                       {{"error", "Неверное имя пользователя или пароль"}, {"username", form["username"]}}, 401);
    return app_link(service, *user_id);
  });

  // Opening the link just places the code in the form. The code is looked up when the form is
  // posted, so loading the page signs nobody in.
  router.add("GET", "/site/auth/email", [&service](const RoutedRequest& r) {
    return html_page(service, "email.html", {{"code", r.query_value("code")}, {"error", ""}});
  });
  router.add("POST", "/site/auth/email", [&service](const RoutedRequest& r) {
    auto form = form_of(r);
    auto user_id = email_code_user(service, form["code"]);
    if (!user_id)
      return html_page(service, "email.html", {{"code", form["code"]}, {"error", "Код неверный или устарел"}}, 401);
    return app_link(service, *user_id);
  });

  // Both prefixes get the same handlers. The home page is registered with and without the final
  // slash, as "/site" and "/site/" are separate patterns.
  for (const char* prefix : {"/site", "/mirror"}) {
    router.add("GET", std::string(prefix) + "/anime/{}",
               [&service](const RoutedRequest& r) { return title_page(service, r.params[0]); });
    auto home = [&service](const RoutedRequest&) { return html_page(service, "home.html", {}); };
    router.add("GET", prefix, home);
    router.add("GET", std::string(prefix) + "/", home);
  }
}

}  // namespace kivora::service
