#pragma once
// Route families of the service. Each adds its routes to the router.

#include <map>
#include <optional>
#include <string>

#include "app/service.h"
#include "http/router.h"

namespace kivora::service {

void add_auth_routes(Router& router, Service& service);
void add_users_routes(Router& router, Service& service);
void add_friends_routes(Router& router, Service& service);
void add_catalogue_routes(Router& router, Service& service);
void add_saves_routes(Router& router, Service& service);
void add_media_routes(Router& router, Service& service);
void add_video_routes(Router& router, Service& service);
void add_site_routes(Router& router, Service& service);
void add_update_routes(Router& router, Service& service);
void add_control_routes(Router& router, Service& service);
void add_control_friends_routes(Router& router, Service& service);

// The user id behind a password or a one-time e-mail code (the code is used up), if any.
std::optional<std::string> password_user(Service& service, const std::string& username, const std::string& password);
std::optional<std::string> email_code_user(Service& service, const std::string& code);

// Paging values of a list request: `size` (1..100, default given) and `page` (0 or more).
struct Paging {
  long long size;
  long long page;
};
Paging paging_of(const Request& request, long long default_size);

// A page of the service's own files (pages/<name>) with its {{placeholders}} filled.
Response html_page(Service& service, const std::string& name, const std::map<std::string, std::string>& values,
                   int status = 200);

}  // namespace kivora::service
