#pragma once
// JSON forms of the service's records as the client reads them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/service.h"

namespace kivora::service {

// Titles matching a WHERE clause made only of fixed SQL text; values go through `binds`.
nlohmann::json title_records(Service& service, const std::string& where, const std::vector<DbValue>& binds,
                             const std::string& order, long long limit, long long offset);
nlohmann::json episode_records(Service& service, const std::string& where, const std::vector<DbValue>& binds);
nlohmann::json user_record(const AuthUser& user);
nlohmann::json presence_records(Service& service, const std::vector<std::string>& usernames);

// Splits a comma-joined query value; empty parts are dropped.
std::vector<std::string> split_list(const std::string& text);

}  // namespace kivora::service
