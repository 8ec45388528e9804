// The friendship graph: lists, received requests, status, sending/accepting and ending.

#include "app/records.h"
#include "routes/routes.h"

namespace kivora::service {
namespace {

using nlohmann::json;

// Finds the user a request is aimed at and turns the two unusable cases into errors: 404 for an
// unknown name, 400 for the caller's own. The callers rely on this to keep a user from being
// paired with themselves.
AuthUser other_user(Service& service, const AuthUser& me, const std::string& username) {
  auto other = service.user_named(username);
  if (!other) throw HttpError(404, "no such user");
  if (other->id == me.id) throw HttpError(400, "this is your own account");
  return *other;
}

// Looks in one direction only. That is enough because a friendship is stored as two rows, (a, b)
// and (b, a), which are written and deleted together.
bool are_friends(Service& service, const std::string& a, const std::string& b) {
  return service.db().integer("SELECT 1 FROM friendships WHERE user_id = ? AND friend_id = ?", {a, b}).has_value();
}

// Here the order of the arguments matters: a request is a single row from sender to receiver, so
// swapping them asks a different question.
bool has_request(Service& service, const std::string& sender, const std::string& receiver) {
  return service.db()
      .integer("SELECT 1 FROM friend_requests WHERE sender_id = ? AND receiver_id = ?", {sender, receiver})
      .has_value();
}

}  // namespace

// Two users move from nothing to an open request to friends, and back to nothing when the
// friendship is ended. Each handler authenticates first and treats the caller as one side of the
// pair.
void add_friends_routes(Router& router, Service& service) {
  router.add("GET", "/api/users/friends/my", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto paging = paging_of(r, 5);
    // Counts all the caller's friends, not just those on this page, so a client can work out how
    // many pages there are.
    auto count = service.db().integer("SELECT COUNT(*) FROM friendships WHERE user_id = ?", {me.id});
    auto st = service.db().prepare(
        "SELECT u.id, u.username, u.level, f.created_at FROM friendships f JOIN users u ON u.id = f.friend_id "
        "WHERE f.user_id = ? ORDER BY f.created_at, u.username LIMIT ? OFFSET ?");
    // Pages start at 0 and the offset is size times page: with the default size of 5, page 2 skips
    // 10 rows and returns the 11th to the 15th. The user name in the sort order settles equal
    // times, which keeps rows from moving between pages.
    st.bind_all({me.id, paging.size, paging.size * paging.page});
    json content = json::array();
    while (st.step())
      content.push_back({{"target", user_record({st.text(0), st.text(1), st.integer(2), 0})},
                         {"created_at", st.integer(3)}});
    return Response::json({{"content", content}, {"count", count.value_or(0)}});
  });

  router.add("GET", "/api/users/friends/requests/received", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto paging = paging_of(r, 5);
    // Newest requests come first. Times are whole seconds, so the id decides between requests made
    // within the same one.
    auto st = service.db().prepare(
        "SELECT q.id, u.id, u.username, u.level, q.created_at FROM friend_requests q "
        "JOIN users u ON u.id = q.sender_id WHERE q.receiver_id = ? ORDER BY q.created_at DESC, q.id DESC "
        "LIMIT ? OFFSET ?");
    st.bind_all({me.id, paging.size, paging.size * paging.page});
    json list = json::array();
    while (st.step())
      list.push_back({{"id", st.integer(0)},
                      {"sender", user_record({st.text(1), st.text(2), st.integer(3), 0})},
                      {"created_at", st.integer(4)}});
    return Response::json(list);
  });

  router.add("GET", "/api/users/friends/status/{}", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    // Uses user_named rather than other_user because asking about oneself is no error here; it
    // answers "none".
    auto other = service.user_named(r.params[0]);
    if (!other) throw HttpError(404, "no such user");
    std::string status = "none";
    if (other->id == me.id) status = "none";
    else if (are_friends(service, me.id, other->id)) status = "friend";
    else if (has_request(service, me.id, other->id)) status = "sended";
    else if (has_request(service, other->id, me.id)) status = "received";
    return Response::json(status);
  });

  router.add("PUT", "/api/users/friends/requests/{}", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto other = other_user(service, me, r.params[0]);
    auto& db = service.db();
    // The order of the checks decides the outcome: existing friends get 409, a request from the
    // other side is accepted, a repeated own request gets 409, and only then is a new request
    // stored.
    if (are_friends(service, me.id, other.id)) throw HttpError(409, "you are friends already");
    if (has_request(service, other.id, me.id)) {
      // If A has asked B and B now sends this request for A, the open request becomes a
      // friendship. Deleting and inserting share a transaction, so a failed insert cannot lose the
      // request. Both directions are deleted, so no request is left between friends.
      in_transaction(db, [&] {
        db.run("DELETE FROM friend_requests WHERE (sender_id = ? AND receiver_id = ?) OR (sender_id = ? AND receiver_id = ?)",
               {other.id, me.id, me.id, other.id});
        db.run("INSERT INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?), (?, ?, ?)",
               {me.id, other.id, now_seconds(), other.id, me.id, now_seconds()});
      });
      return Response::json({{"status", "friend"}});
    }
    if (has_request(service, me.id, other.id)) throw HttpError(409, "the request has been sent already");
    db.run("INSERT INTO friend_requests (sender_id, receiver_id, created_at) VALUES (?, ?, ?)",
           {me.id, other.id, now_seconds()});
    return Response::json({{"status", "sended"}}, 201);
  });

  router.add("DELETE", "/api/users/friends/{}", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto other = other_user(service, me, r.params[0]);
    if (!are_friends(service, me.id, other.id)) throw HttpError(404, "you are not friends");
    // Both rows must go; with one left, the other user would still see the friendship.
    service.db().run("DELETE FROM friendships WHERE (user_id = ? AND friend_id = ?) OR (user_id = ? AND friend_id = ?)",
                     {me.id, other.id, other.id, me.id});
    return Response::json({{"status", "none"}});
  });
}

}  // namespace kivora::service
