// The test-control API (only with --test-control): outbox and reports, injected faults, the
// request log, dropping live connections, connection information, token lifetimes, the offered
// update, presence, session revocation and reset to the seed.

#include <glib.h>

#include "app/records.h"
#include "routes/routes.h"
#include "ws/events_hub.h"

namespace kivora::service {

using nlohmann::json;

// A page of another site that keeps telling its parent about an episode and a position, in the
// outside player's message shapes: the client must ignore it.
constexpr const char* kForeignFramePage = R"(<!doctype html><meta charset="utf-8"><script>
setInterval(function () {
  parent.postMessage({ key: "kodik_player_current_episode", value: { episode: 2, translation: { title: "Чужая" } } }, "*");
  parent.postMessage({ key: "kodik_player_time_update", value: 1234 }, "*");
  parent.postMessage({ key: "kodik_player_duration_update", value: "4321" }, "*");
}, 100);
</script>)";

// Every handler that needs the service captures it by reference, so it must outlive the router.
// The events hub may be null, and the routes differ in how they take that: the ones that only read
// or drop connections answer with zero or an empty list, while flood, drop-after-handshake and
// presence answer 503 because they cannot do their work without it.
void add_control_routes(Router& router, Service& service) {
  router.add("GET", "/test-control/foreign-frame", [](const RoutedRequest&) {
    return Response::text(kForeignFramePage, "text/html; charset=utf-8");
  });

  router.add("GET", "/test-control/outbox", [&service](const RoutedRequest&) {
    // Columns are read by position below, so the order of this SELECT and the indexes 0 to 6 must
    // change together.
    auto st = service.db().prepare("SELECT id, recipient, subject, body, code, link, created_at FROM outbox ORDER BY id");
    json list = json::array();
    while (st.step())
      list.push_back({{"id", st.integer(0)},   {"to", st.text(1)},   {"subject", st.text(2)}, {"body", st.text(3)},
                      {"code", st.text(4)},    {"link", st.text(5)}, {"created_at", st.integer(6)}});
    return Response::json(list);
  });

  router.add("GET", "/test-control/reports", [&service](const RoutedRequest&) {
    // The LEFT JOIN keeps reports that have no matching user; an inner join would drop them from
    // the list. Their name column is NULL and is answered as JSON null.
    auto st = service.db().prepare(
        "SELECT r.id, r.classification, r.error, u.username, r.created_at FROM reports r "
        "LEFT JOIN users u ON u.id = r.user_id ORDER BY r.id");
    json list = json::array();
    while (st.step())
      list.push_back({{"id", st.integer(0)},
                      {"classification", st.text(1)},
                      {"error", st.text(2)},
                      {"username", st.is_null(3) ? json(nullptr) : json(st.text(3))},
                      {"created_at", st.integer(4)}});
    return Response::json(list);
  });

  router.add("POST", "/test-control/faults", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    // The fault is built up locally and handed over only after the last check, so a refused
    // request leaves the active faults as they were.
    Fault fault;
    fault.path = require_string(body, "path", 500);
    if (fault.path.empty() || fault.path[0] != '/') throw HttpError(400, "path must start with /");
    fault.method = optional_string(body, "method", 10);
    fault.prefix = body.value("prefix", false);
    fault.delay_ms = static_cast<int>(body.contains("delay_ms") ? require_int(body, "delay_ms") : 0);
    fault.status = static_cast<int>(body.contains("status") ? require_int(body, "status") : 0);
    // Without "times" the counter is -1, which the check further down lets through as the one
    // permitted negative value; 0 and anything below -1 are refused.
    fault.remaining = static_cast<int>(body.contains("times") ? require_int(body, "times") : -1);
    // The body stays unset unless the member is present, so an empty body is distinct from none:
    // the listing shows "" for the first and null for the second.
    if (body.contains("body")) fault.body = require_string(body, "body", 100000);
    if (body.contains("bytes_per_second")) {
      // The range is checked on the value as read, before it is narrowed to int, so the cast
      // cannot change it.
      auto rate = require_int(body, "bytes_per_second");
      if (rate < 1 || rate > 100000000) throw HttpError(400, "bytes_per_second must be from 1 to 100000000");
      fault.bytes_per_second = static_cast<int>(rate);
    }
    fault.piece_bytes = static_cast<int>(body.contains("piece_bytes") ? require_int(body, "piece_bytes") : 0);
    fault.piece_ms = static_cast<int>(body.contains("piece_ms") ? require_int(body, "piece_ms") : 0);
    if (fault.piece_bytes < 0 || fault.piece_ms < 0 || fault.piece_ms > 10000)
      throw HttpError(400, "piece_bytes must be 0 or more and piece_ms from 0 to 10000");
    if (fault.delay_ms < 0 || fault.delay_ms > 120000) throw HttpError(400, "delay_ms must be from 0 to 120000");
    // 0 means that no status was given and must pass. Otherwise 100 and 599 are the outermost
    // accepted values, so 99 and 600 both end in a 400.
    if (fault.status != 0 && (fault.status < 100 || fault.status > 599)) throw HttpError(400, "status must be 100..599");
    if (fault.remaining == 0 || fault.remaining < -1) throw HttpError(400, "times must be 1 or more");
    service.faults().add(fault);
    // The answer carries the number of faults now in the list, this one included, not an id of the
    // new one.
    return Response::json({{"faults", service.faults().list().size()}}, 201);
  });

  router.add("GET", "/test-control/faults", [&service](const RoutedRequest&) {
    json list = json::array();
    for (const auto& f : service.faults().list())
      list.push_back({{"method", f.method}, {"path", f.path}, {"prefix", f.prefix}, {"delay_ms", f.delay_ms},
                      {"status", f.status}, {"body", f.body ? json(*f.body) : json(nullptr)}, {"times", f.remaining}, {"bytes_per_second", f.bytes_per_second}});
    return Response::json(list);
  });

  router.add("DELETE", "/test-control/faults", [&service](const RoutedRequest&) {
    service.faults().clear();
    return Response::json({{"faults", 0}});
  });

  router.add("GET", "/test-control/requests", [&service](const RoutedRequest& r) {
    // The members are filled by position: method, path, contained text, and an "after" of 0. The
    // last is replaced only when the query has it, so parse_int is not called on the empty text of
    // a missing parameter.
    RequestFilter filter{r.query_value("method"), r.query_value("path"), r.query_value("contains"), 0};
    if (r.has_query("after")) filter.after = parse_int(r.query_value("after"), "after");
    json list = json::array();
    for (const auto& entry : service.requests().list(filter)) {
      // A request whose body was not kept gets null here, which differs from an empty body that
      // was kept.
      json item = {{"id", entry.id},         {"at", entry.at},           {"method", entry.method},
                   {"path", entry.target},   {"headers", entry.headers}, {"body_size", entry.body_size},
                   {"status", entry.status}, {"body", entry.body ? json(*entry.body) : json(nullptr)}};
      // The note is added only when there is one, so readers of this list must treat the member as
      // optional.
      if (!entry.body_note.empty()) item["body_note"] = entry.body_note;
      list.push_back(std::move(item));
    }
    return Response::json(list);
  });

  router.add("DELETE", "/test-control/requests", [&service](const RoutedRequest&) {
    service.requests().clear();
    return Response::json({{"cleared", true}});
  });

  router.add("POST", "/test-control/ws/drop", [&service](const RoutedRequest& r) {
    bool abort = true;
    // An empty request body skips the JSON parsing and keeps the default, abort. With JSON, only
    // the mode "close" turns it off: {} falls back to "abort" and gives true, {"mode":"close"}
    // gives false, and an unknown mode still aborts.
    if (!r.body.empty()) abort = json_body(r).value("mode", std::string("abort")) != "close";
    int dropped = service.hub() ? service.hub()->drop_all(abort) : 0;
    return Response::json({{"dropped", dropped}});
  });

  router.add("POST", "/test-control/ws/flood", [&service](const RoutedRequest& r) {
    const json body = json_body(r);
    auto count = require_int(body, "count");
    // Leaving out perSecond is the same as sending 0, which the range check accepts; count has no
    // default and must be at least 1.
    auto per_second = body.contains("perSecond") ? require_int(body, "perSecond") : 0;
    if (count < 1 || count > 1000000) throw HttpError(400, "count must be from 1 to 1000000");
    if (per_second < 0 || per_second > 100000) throw HttpError(400, "perSecond must be from 0 to 100000");
    // This comes after the range checks, so a bad count is answered with 400 even when there is no
    // hub. The ranges also keep both values well inside int for the casts below.
    if (!service.hub()) throw HttpError(503, "the events channel is not running");
    const int connections = service.hub()->flood(static_cast<int>(count), static_cast<int>(per_second));
    return Response::json({{"connections", connections}});
  });

  router.add("PUT", "/test-control/ws/drop-after-handshake", [&service](const RoutedRequest& r) {
    auto times = require_int(json_body(r), "times");
    // 0 is allowed on purpose of the range: it is the value the reset route passes to the same hub
    // method to take back an earlier setting.
    if (times < 0 || times > 1000) throw HttpError(400, "times must be from 0 to 1000");
    if (!service.hub()) throw HttpError(503, "the events channel is not running");
    service.hub()->drop_after_handshake(static_cast<int>(times));
    return Response::json({{"times", times}});
  });

  router.add("GET", "/test-control/ws", [&service](const RoutedRequest&) {
    return Response::json({{"open", service.hub() ? service.hub()->open_count() : 0}});
  });

  router.add("GET", "/test-control/ws/users", [&service](const RoutedRequest&) {
    json users = json::array();
    if (service.hub()) {
      for (const auto& id : service.hub()->open_user_ids()) {
        // A fresh statement is prepared for each id, so no bound value or row is left from the
        // previous one. An id without a user row adds null instead of being skipped, which keeps
        // one entry for each id the hub returned.
        auto st = service.db().prepare("SELECT username FROM users WHERE id = ?");
        st.bind_all({id});
        users.push_back(st.step() ? json(st.text(0)) : json(nullptr));
      }
    }
    return Response::json({{"users", users}, {"attempts", service.hub() ? service.hub()->attempts() : 0}});
  });

  router.add("PUT", "/test-control/connection", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    // Each member present goes to its own setting, for example "city" to connection_city. Members
    // left out keep the value stored before.
    for (const char* key : {"country", "city", "ip"})
      if (body.contains(key)) service.set_setting(std::string("connection_") + key, require_string(body, key, 100));
    return Response::json({{"updated", true}});
  });

  router.add("PUT", "/test-control/token-lifetimes", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    for (const char* key : {"access", "refresh"}) {
      // One key gives two names: "access" is read from access_seconds and stored as
      // access_lifetime. Either member may be missing, and its lifetime then stays unchanged. The
      // upper bound equals 365 days of 86400 seconds.
      auto member = std::string(key) + "_seconds";
      if (!body.contains(member)) continue;
      auto seconds = require_int(body, member.c_str());
      if (seconds < 1 || seconds > 31536000) throw HttpError(400, member + " must be from 1 to 31536000");
      service.set_setting(std::string(key) + "_lifetime", std::to_string(seconds));
    }
    // The lifetimes are read back from the service, so the answer also holds the one this request
    // did not touch.
    auto l = service.lifetimes();
    return Response::json({{"access_seconds", l.access_seconds}, {"refresh_seconds", l.refresh_seconds}});
  });

  router.add("PUT", "/test-control/update", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    // Reads a required member and checks its shape: a digit first, then only ASCII letters,
    // digits, dots and dashes. "1.2.3" and "1.2.3-beta" pass; "v1.2" fails on its first character,
    // and an empty text fails before text[0] is looked at.
    auto version_member = [&body](const char* name) {
      auto text = require_string(body, name, 32);
      bool shaped = !text.empty() && g_ascii_isdigit(text[0]);
      for (char c : text) shaped = shaped && (g_ascii_isalnum(c) || c == '.' || c == '-');
      if (!shaped) throw HttpError(400, std::string(name) + " must look like 1.2.3");
      return text;
    };
    auto version = version_member("version");
    // The package version follows the offered version unless it is given, so the two differ only
    // when a test asks for it.
    auto package_version = body.contains("package_version") ? version_member("package_version") : version;
    auto package = body.contains("package") ? require_string(body, "package", 20) : std::string("good");
    if (package != "good" && package != "tampered" && package != "truncated")
      throw HttpError(400, "package must be good, tampered or truncated");
    // The version, package version and package kind have all been checked by now, so a bad one
    // among them leaves the stored update as it was.
    service.set_setting("update_version", version);
    service.set_setting("update_package_version", package_version);
    service.set_setting("update_package", package);
    // Notes are replaced only when sent; otherwise those of an earlier call remain.
    if (body.contains("notes")) service.set_setting("update_notes", require_string(body, "notes", 2000));
    // Unlike the notes, the publication date is renewed by each call: without pub_date it becomes
    // the current UTC time, in the form 2024-05-01T12:00:00Z.
    GDateTime* now = g_date_time_new_now_utc();
    gchar* stamp = g_date_time_format(now, "%Y-%m-%dT%H:%M:%SZ");
    service.set_setting("update_pub_date", body.contains("pub_date") ? require_string(body, "pub_date", 40) : stamp);
    g_free(stamp);
    g_date_time_unref(now);
    return Response::json({{"version", version}});
  });

  router.add("POST", "/test-control/presence", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto user = service.user_named(require_string(body, "username", 100));
    if (!user) throw HttpError(404, "no such user");
    // The remaining members form the watch record. The user name only selects the user, so it is
    // taken out of a copy before that copy becomes the message value.
    auto record = body;
    record.erase("username");
    if (!service.hub()) throw HttpError(503, "the events channel is not running");
    json message = {{"key", "send_watch_data"}, {"value", record}};
    // The record goes through the hub as message text under the user's id, so the hub's own checks
    // apply. A non-empty result is its error text and becomes the 400 answer.
    auto error = service.hub()->accept_message(user->id, message.dump());
    if (!error.empty()) throw HttpError(400, error);
    return Response::json(presence_records(service, {user->username}));
  });

  router.add("POST", "/test-control/sessions/revoke", [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto user = service.user_named(require_string(body, "username", 100));
    if (!user) throw HttpError(404, "no such user");
    service.tokens().revoke_sessions(user->id);
    return Response::json({{"revoked", true}});
  });

  router.add("POST", "/test-control/reset", [&service](const RoutedRequest&) {
    if (service.hub()) {
      // The drop-after-handshake count is cleared first. In the other order, a client reconnecting
      // right after drop_all could still be dropped by the old count.
      service.hub()->drop_after_handshake(0);
      service.hub()->drop_all(true);
    }
    // The reset runs with or without a hub; only the connection part depends on one.
    service.reset();
    return Response::json({{"reset", true}});
  });
}

}  // namespace kivora::service
