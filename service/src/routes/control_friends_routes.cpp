// Test control of the friendship graph: giving a user more friends (made up when missing) and
// reading who is whose friend and who has asked whom.

#include "db/seed.h"
#include "routes/routes.h"
#include "text/fold.h"

namespace kivora::service {
namespace {

using nlohmann::json;

// The id of the named user, creating one without a password (so nobody can sign in as it).
std::string user_id_creating(Service& service, const std::string& username, long long level) {
  if (auto user = service.user_named(username)) return user->id;
  auto folded = fold_text(username);
  if (!folded || username.empty()) throw HttpError(400, "a user name must be non-empty UTF-8 text");
  auto id = new_user_id();
  service.db().run(
      "INSERT INTO users (id, username, username_fold, level, avatar, banner, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, username, *folded, level, 1 + static_cast<long long>(username.size() % 12), 1LL, now_seconds()});
  return id;
}

json names(Service& service, const char* sql, const std::string& id) {
  auto st = service.db().prepare(sql);
  st.bind_all({id});
  json list = json::array();
  while (st.step()) list.push_back(st.text(0));
  return list;
}

}  // namespace

void add_control_friends_routes(Router& router, Service& service) {
  // {username, friends: [{username, level?}]}: each friend becomes the user's newest friend.
  router.add("POST", "/test-control/friends", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto user = service.user_named(require_string(body, "username", 100));
    if (!user) throw HttpError(404, "no such user");
    if (!body.contains("friends") || !body["friends"].is_array()) throw HttpError(400, "friends must be a list");
    auto& db = service.db();
    in_transaction(db, [&] {
      long long order = 0;
      for (const auto& friend_entry : body["friends"]) {
        if (!friend_entry.is_object()) throw HttpError(400, "each friend must be an object");
        auto level = friend_entry.contains("level") ? require_int(friend_entry, "level") : 1;
        auto id = user_id_creating(service, require_string(friend_entry, "username", 100), level);
        if (id == user->id) throw HttpError(400, "a user is not their own friend");
        auto since = now_seconds() + order++;
        db.run("INSERT OR IGNORE INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?), (?, ?, ?)",
               {user->id, id, since, id, user->id, since});
      }
    });
    auto count = db.integer("SELECT COUNT(*) FROM friendships WHERE user_id = ?", {user->id});
    return Response::json({{"count", count.value_or(0)}}, 201);
  });

  // The user's friends and the open requests the user sent and received, by user name.
  router.add("GET", "/test-control/friends/{}", [&service](const RoutedRequest& r) {
    auto user = service.user_named(r.params[0]);
    if (!user) throw HttpError(404, "no such user");
    return Response::json(
        {{"friends", names(service,
                           "SELECT u.username FROM friendships f JOIN users u ON u.id = f.friend_id "
                           "WHERE f.user_id = ? ORDER BY u.username",
                           user->id)},
         {"sent", names(service,
                        "SELECT u.username FROM friend_requests q JOIN users u ON u.id = q.receiver_id "
                        "WHERE q.sender_id = ? ORDER BY u.username",
                        user->id)},
         {"received", names(service,
                            "SELECT u.username FROM friend_requests q JOIN users u ON u.id = q.sender_id "
                            "WHERE q.receiver_id = ? ORDER BY u.username",
                            user->id)}});
  });
}

}  // namespace kivora::service
