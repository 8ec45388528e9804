// Watch progress: saving a position, the saved positions of a title and recently watched titles.

#include "app/records.h"
#include "routes/routes.h"

namespace kivora::service {

using nlohmann::json;

// Both save lists below read the rows that the POST route writes. The handlers capture service by
// reference, so it must outlive the router.
void add_saves_routes(Router& router, Service& service) {
  router.add("POST", "/api/episodes/saves/save", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto body = json_body(r);
    auto anime_id = require_int(body, "anime_id");
    auto number = require_int(body, "number");
    auto time = require_int(body, "time");
    auto duration = require_int(body, "duration");
    // A missing translation and an explicit null both leave nullptr here, which the list route
    // later gives back as a JSON null.
    DbValue translation = nullptr;
    if (body.contains("translation") && !body["translation"].is_null())
      translation = require_string(body, "translation", 200);
    // Both ends are accepted; 864000 seconds is ten days.
    if (time < 0 || duration < 0 || time > 864000 || duration > 864000)
      throw HttpError(400, "time and duration must be from 0 to 864000 seconds");
    // Saves refer to the episode's row id, so the title id and episode number sent by the client
    // are resolved first.
    auto episode = service.db().integer("SELECT id FROM episodes WHERE anime_id = ? AND number = ?", {anime_id, number});
    if (!episode) throw HttpError(404, "no such episode");
    // There is one row per viewer and episode: a second save hits the conflict and overwrites it.
    // The translation is overwritten too, so saving without one clears the earlier value.
    service.db().run(
        "INSERT INTO saves (user_id, episode_id, translation, time, duration, updated_at) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(user_id, episode_id) DO UPDATE SET translation = excluded.translation, time = excluded.time, "
        "duration = excluded.duration, updated_at = excluded.updated_at",
        {me.id, *episode, translation, time, duration, now_seconds()});
    return Response::json({{"saved", true}});
  });

  router.add("GET", "/api/episodes/saves/anime/{}", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    auto id = parse_int(r.params[0], "the title id");
    // This check tells an unknown title, answered with 404, from a known title without saves,
    // answered with an empty array.
    if (!service.db().integer("SELECT 1 FROM titles WHERE id = ?", {id})) throw HttpError(404, "no such title");
    auto paging = paging_of(r, 20);
    auto st = service.db().prepare(
        "SELECT s.episode_id, s.translation, s.time, s.duration, s.updated_at FROM saves s "
        "JOIN episodes e ON e.id = s.episode_id WHERE s.user_id = ? AND e.anime_id = ? "
        "ORDER BY s.updated_at DESC, e.number DESC LIMIT ? OFFSET ?");
    // Pages count from 0, so size 20 and page 2 skip 40 rows.
    st.bind_all({me.id, id, paging.size, paging.size * paging.page});
    json list = json::array();
    while (st.step()) {
      // The join has already matched this episode, which is why the first record is taken without
      // a test for an empty result.
      auto episode = episode_records(service, "id = ?", {st.integer(0)});
      json save = {{"episode", episode.at(0)}, {"time", st.integer(2)}, {"duration", st.integer(3)},
                   {"updated_at", st.integer(4)}};
      save["translation"] = st.is_null(1) ? json(nullptr) : json(st.text(1));
      list.push_back(save);
    }
    return Response::json(list);
  });

  router.add("GET", "/api/episodes/saves/recently", [&service](const RoutedRequest& r) {
    auto me = service.authenticate(r);
    // Grouping gives a title one entry however many of its episodes are saved, placed by its
    // latest save.
    auto st = service.db().prepare(
        "SELECT e.anime_id, MAX(s.updated_at) AS latest FROM saves s JOIN episodes e ON e.id = s.episode_id "
        "WHERE s.user_id = ? GROUP BY e.anime_id ORDER BY latest DESC LIMIT 100");
    st.bind_all({me.id});
    json ids = json::array();
    while (st.step()) ids.push_back(st.integer(0));
    return Response::json(ids);
  });
}

}  // namespace kivora::service
