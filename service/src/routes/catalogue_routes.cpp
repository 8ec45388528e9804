// The catalogue: home filters, search, titles by id, episodes, quality marks, skip moments and the
// address of the outside player page.

#include <glib.h>

#include "app/records.h"
#include "routes/routes.h"
#include "text/fold.h"

namespace kivora::service {
namespace {

using nlohmann::json;

// Turns a path or query text into the id of an existing title: 400 when it is not a whole number,
// 404 when no title has it. Routes that call this can go on to query by id without another check.
long long title_id(Service& service, const std::string& text) {
  auto id = parse_int(text, "the title id");
  if (!service.db().integer("SELECT 1 FROM titles WHERE id = ?", {id})) throw HttpError(404, "no such title");
  return id;
}

// Accepts exactly "true" or "false"; "1", "True" and an empty value are refused rather than read
// as false.
bool flag_of(const Request& r, const char* key) {
  auto value = r.query_value(key);
  if (value == "true") return true;
  if (value == "false") return false;
  throw HttpError(400, std::string(key) + " must be true or false");
}

}  // namespace

void add_catalogue_routes(Router& router, Service& service) {
  router.add("GET", "/api/anime/filter", [&service](const RoutedRequest& r) {
    auto paging = paging_of(r, 15);
    // A condition that always holds, so each filter can simply append " AND ...". Column names
    // come from the fixed lists in the loops and request values are bound, which keeps request
    // text out of the SQL.
    std::string where = "1";
    std::vector<DbValue> binds;
    for (const char* key : {"in_rotate", "uhd"}) {
      if (!r.has_query(key)) continue;
      where += std::string(" AND ") + key + " = ?";
      // Binds must be added in the same order as the question marks appear in the condition.
      binds.emplace_back(static_cast<long long>(flag_of(r, key)));
    }
    if (r.has_query("score_start")) {
      char* end = nullptr;
      auto text = r.query_value("score_start");
      double score = g_ascii_strtod(text.c_str(), &end);
      // strtod stops at the first character it cannot read, so "7.5x" leaves end before the
      // terminator. An empty text leaves end on the terminator and needs its own test. The ASCII
      // variant expects a dot whatever the locale.
      if (text.empty() || *end != '\0') throw HttpError(400, "score_start must be a number");
      where += " AND score >= ?";
      binds.emplace_back(score);
    }
    for (const char* key : {"status", "kind"}) {
      if (!r.has_query(key)) continue;
      auto value = r.query_value(key);
      if (value.size() > 40) throw HttpError(400, std::string(key) + " is too long");
      where += std::string(" AND ") + key + " = ?";
      binds.emplace_back(value);
    }
    // Pages count from 0: page 2 with size 15 skips 30 rows. The id breaks ties in popularity, so
    // a title does not move between pages when the data is unchanged.
    return Response::json(title_records(service, where, binds, "popularity DESC, id", paging.size,
                                        paging.size * paging.page));
  });

  router.add("GET", "/api/anime/search", [&service](const RoutedRequest& r) {
    long long limit = r.has_query("limit") ? parse_int(r.query_value("limit"), "limit") : 10;
    long long page = r.has_query("page") ? parse_int(r.query_value("page"), "page") : 0;
    // The bounds also keep limit * page small, at most 100 million, so the offset cannot overflow.
    if (limit < 1 || limit > 100 || page < 0 || page > 1000000) throw HttpError(400, "limit or page out of range");
    // The keyword is folded because it is matched against the folded column.
    auto keyword = fold_text(r.query_value("keyword"));
    if (!keyword) throw HttpError(400, "the keyword is not valid UTF-8");
    // Tested after folding. instr finds an empty text at position 1, so an empty keyword would
    // match titles regardless of their name.
    if (keyword->empty()) throw HttpError(400, "the keyword is empty");
    if (keyword->size() > 200) throw HttpError(400, "the keyword is too long");
    // Titles where the keyword appears earlier come first, then the more popular ones. ?1 reuses
    // the keyword already bound for the condition, so it needs no second bind.
    return Response::json(title_records(service, "instr(russian_fold, ?) > 0", {*keyword},
                                        "instr(russian_fold, ?1) , popularity DESC, id", limit, limit * page));
  });

  router.add("GET", "/api/anime/ids", [&service](const RoutedRequest& r) {
    auto parts = split_list(r.query_value("ids"));
    // The same 100 is the row limit of the query below, so no requested title is cut off.
    if (parts.size() > 100) throw HttpError(400, "too many ids");
    if (parts.empty()) return Response::json(json::array());
    std::vector<DbValue> binds;
    std::string where = "id IN (";
    // Three ids give "id IN (?,?,?)", with one bind for each mark.
    for (size_t i = 0; i < parts.size(); ++i) {
      binds.emplace_back(parse_int(parts[i], "every id"));
      where += i ? ",?" : "?";
    }
    where += ")";
    auto found = title_records(service, where, binds, "id", 100, 0);
    json ordered = json::array();
    // The query returns titles sorted by id, so they are put back in the requested order. For ids
    // 7,3,7 the answer is 7, 3, 7; an id without a title is left out.
    for (const auto& id : binds)
      for (const auto& title : found)
        if (title["id"] == std::get<long long>(id)) {
          ordered.push_back(title);
          break;
        }
    return Response::json(ordered);
  });

  router.add("GET", "/api/episodes/anime/{}", [&service](const RoutedRequest& r) {
    return Response::json(episode_records(service, "anime_id = ?", {title_id(service, r.params[0])}));
  });

  router.add("GET", "/api/kodik/kivora/list/{}", [&service](const RoutedRequest& r) {
    auto id = title_id(service, r.params[0]);
    // DISTINCT folds sources that share episode, translation and quality into a single mark.
    auto st = service.db().prepare(
        "SELECT DISTINCT number, translation, quality FROM sources WHERE anime_id = ? AND origin = 'kodik' "
        "AND form = 'hls' AND quality IN (1080, 2160) ORDER BY number, translation, quality");
    st.bind_all({id});
    json marks = json::array();
    while (st.step())
      marks.push_back({{"anime_id", id}, {"episode", st.integer(0)}, {"translation", st.text(1)}, {"quality", st.integer(2)}});
    return Response::json(marks);
  });

  router.add("GET", "/api/skips/find/{}/{}", [&service](const RoutedRequest& r) {
    auto id = title_id(service, r.params[0]);
    auto number = parse_int(r.params[1], "the episode number");
    // A separate check, so an episode that does not exist gives 404 while one without skip moments
    // gives an empty list.
    if (!service.db().integer("SELECT 1 FROM episodes WHERE anime_id = ? AND number = ?", {id, number}))
      throw HttpError(404, "no such episode");
    auto st = service.db().prepare(
        "SELECT id, start_at, end_at, moment_type, translation, moderated FROM skips WHERE anime_id = ? AND number = ? "
        "ORDER BY id");
    st.bind_all({id, number});
    json list = json::array();
    while (st.step())
      list.push_back({{"id", st.integer(0)},   {"from", st.real(1)},        {"to", st.real(2)},
                      {"momentType", st.text(3)}, {"translation", st.text(4)}, {"moderated", st.integer(5) != 0},
                      {"anime_id", id},        {"episode", number}});
    return Response::json(list);
  });

  // Answers with the address as plain text. It is built from the parsed number, so "007" in the
  // path leads to the page for 7.
  router.add("GET", "/api/videos/kodiklink/{}", [&service](const RoutedRequest& r) {
    auto id = title_id(service, r.params[0]);
    return Response::text(service.base_url() + "/vs/kodik/player/" + std::to_string(id));
  });
}

}  // namespace kivora::service
