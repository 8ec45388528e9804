/*
 * Reads rows from the database and shapes them into the JSON objects sent to the client. The title
 * and episode queries take a WHERE clause from the caller with its values bound separately, then
 * run a second query per row for the nested genres or translations. Media addresses are built from
 * ids and clip numbers through the service's media_url, without checking that the files exist.
 */
#include "app/records.h"

namespace kivora::service {

using nlohmann::json;

// `order` is pasted into the SQL just as `where` is, so it too must be fixed text and never
// request input.
json title_records(Service& service, const std::string& where, const std::vector<DbValue>& binds,
                   const std::string& order, long long limit, long long offset) {
  auto& db = service.db();
  // The columns are read below by position, 0 for id up to 14 for the episode count, so a new
  // column belongs at the end unless the indexes are changed with it.
  auto st = db.prepare(
      "SELECT id, russian, romaji, description, season, rating, score, uhd, banned, status, kind, in_rotate, "
      "wide_poster, year, (SELECT COUNT(*) FROM episodes e WHERE e.anime_id = titles.id) FROM titles WHERE " +
      where + " ORDER BY " + order + " LIMIT ? OFFSET ?");
  // The LIMIT and OFFSET placeholders come last in the SQL, so their values must follow the
  // caller's binds.
  auto all = binds;
  all.emplace_back(limit);
  all.emplace_back(offset);
  st.bind_all(all);
  json list = json::array();
  while (st.step()) {
    long long id = st.integer(0);
    json genres = json::array();
    auto g = db.prepare(
        "SELECT g.id, g.name FROM title_genres tg JOIN genres g ON g.id = tg.genre_id WHERE tg.title_id = ? "
        "ORDER BY g.id");
    g.bind_all({id});
    while (g.step()) genres.push_back({{"id", g.integer(0)}, {"name", g.text(1)}});
    auto poster = service.media_url("posters/" + std::to_string(id) + ".jpg");
    list.push_back({
        {"id", id},
        {"titles", {{"russian", st.text(1)}, {"romaji", st.text(2)}}},
        {"poster", poster},
        {"horizontal_poster", st.integer(12) ? service.media_url("wide/" + std::to_string(id) + ".jpg") : ""},
        {"uhd", st.integer(7) != 0},
        {"score", st.real(6)},
        {"rating", st.text(5)},
        {"description", st.text(3)},
        {"genres", genres},
        {"season", st.text(4)},
        {"banned", st.integer(8) != 0},
        {"status", st.text(9)},
        {"kind", st.text(10)},
        {"in_rotate", st.integer(11) != 0},
        {"year", st.integer(13)},
        {"episodes_count", st.integer(14)},
    });
  }
  return list;
}

json episode_records(Service& service, const std::string& where, const std::vector<DbValue>& binds) {
  auto& db = service.db();
  auto st = db.prepare("SELECT id, number, anime_id, season, clip, duration FROM episodes WHERE " + where +
                       " ORDER BY anime_id, number");
  st.bind_all(binds);
  json list = json::array();
  while (st.step()) {
    json translations = json::array();
    auto v = db.prepare(
        "SELECT v.id, v.title, v.note FROM episode_voice_overs ev JOIN voice_overs v ON v.id = ev.voice_over_id "
        "WHERE ev.episode_id = ? ORDER BY ev.position");
    v.bind_all({st.integer(0)});
    // A translation's own id joins episode and voice-over: episode 12 with voice-over 3 gives
    // 1203. The ids stay distinct as long as voice-over ids are below 100.
    while (v.step())
      translations.push_back({{"id", st.integer(0) * 100 + v.integer(0)},
                              {"translation", {{"id", v.integer(0)}, {"title", v.text(1)}, {"note", v.text(2)}}}});
    // The picture follows the clip number, so episodes that share a clip share a still.
    list.push_back({{"ID", st.integer(0)},
                    {"number", st.integer(1)},
                    {"anime_id", st.integer(2)},
                    {"season", st.integer(3)},
                    {"picture", service.media_url("stills/clip" + std::to_string(st.integer(4)) + ".jpg")},
                    {"duration", st.integer(5)},
                    {"translations", translations}});
  }
  return list;
}

json user_record(const AuthUser& user) {
  return {{"id", user.id}, {"username", user.username}, {"level", user.level}};
}

// Gives up to five of the newest records for each name, grouped in the order of `usernames`. A
// name without records adds nothing, and a repeated name repeats its records.
json presence_records(Service& service, const std::vector<std::string>& usernames) {
  json list = json::array();
  for (const auto& name : usernames) {
    auto st = service.db().prepare(
        "SELECT p.id, u.username, p.updated_at, p.anime_id, p.anime_title, p.episode, p.translation, p.time, p.agent "
        "FROM presence p JOIN users u ON u.id = p.user_id WHERE u.username = ? ORDER BY p.updated_at DESC LIMIT 5");
    st.bind_all({name});
    while (st.step()) {
      json record = {{"id", st.integer(0)},          {"username", st.text(1)}, {"updated_at", st.real(2)},
                     {"anime_id", st.integer(3)},    {"anime_title", st.text(4)}, {"episode", st.integer(5)},
                     {"agent", st.text(8)}};
      // A NULL translation or time leaves its key out of the record instead of sending null.
      if (!st.is_null(6)) record["translation"] = st.text(6);
      if (!st.is_null(7)) record["time"] = st.real(7);
      list.push_back(record);
    }
  }
  return list;
}

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The `<=` lets the last part go through the same path as the others; start then becomes size +
  // 1 and ends the loop. For "a,,b" the parts begin at 0, 2 and 3, and the one at 2 is empty and
  // skipped.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace kivora::service
