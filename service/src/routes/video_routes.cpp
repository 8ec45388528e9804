// The video-source host: own uploads, the AniLibria and Kodik fall-backs, client error reports
// and the outside player page.

#include "app/records.h"
#include "routes/routes.h"
#include "text/fold.h"

namespace kivora::service {
namespace {

using nlohmann::json;

// An episode named by a request path, with the number of the clip that stands for it in media
// addresses.
struct EpisodeRef {
  long long anime_id;
  long long number;
  long long clip;
};

// Shared first step of the two source routes. One query both proves that the episode exists and
// fetches its clip; no row ends the request with 404.
EpisodeRef episode_of(Service& service, const RoutedRequest& r) {
  auto id = parse_int(r.params[0], "the title id");
  auto number = parse_int(r.params[1], "the episode number");
  auto clip = service.db().integer("SELECT clip FROM episodes WHERE anime_id = ? AND number = ?", {id, number});
  if (!clip) throw HttpError(404, "no such episode");
  return {id, number, *clip};
}

// Picks one of three rendition folders by upper bounds: 480 gives "360", 481 to 720 give "720",
// and 721 or more gives "1080".
std::string rendition(long long quality) {
  if (quality <= 480) return "360";
  if (quality <= 720) return "720";
  return "1080";
}

// Whether the request carries a valid session: sources kept for signed-in viewers are given to
// them, and only the marker "only_auth" to everyone else.
bool signed_in(Service& service, const Request& r) {
  // No header means no session, so authenticate is not called.
  if (r.header("authorization").empty()) return false;
  try {
    service.authenticate(r);
    return true;
  } catch (const HttpError&) {
    // A refused token counts as not signed in, so the source list is still answered. Exceptions
    // other than HttpError pass through to the caller.
    return false;
  }
}

// The address to play, or the marker for a signed-in viewers' source asked without a session
// (such a source is an fMP4 stream like the others).
std::string source_address(Service& service, const std::string& form, long long clip, long long quality, bool alt,
                           bool viewer_signed_in) {
  // This must come before the address is built. For a signed-in viewer the form "only_auth" falls
  // through to the last return, as does any form not named here: clip 3 at quality 720 with alt
  // gives "alt/hls/clip3/720/index.m3u8".
  if (form == "only_auth" && !viewer_signed_in) return "only_auth";
  std::string prefix = alt ? "alt/" : "";
  if (form == "mp4") return service.media_url(prefix + "mp4/clip" + std::to_string(clip) + ".mp4");
  // MPEG-TS segments, in 360 lines only
  if (form == "ts") return service.media_url(prefix + "hls-ts/clip" + std::to_string(clip) + "/index.m3u8");
  return service.media_url(prefix + "hls/clip" + std::to_string(clip) + "/" + rendition(quality) + "/index.m3u8");
}

// The parameter must be present but may be empty. The limit of 200 counts bytes, so it allows 100
// two-byte Cyrillic letters.
std::string translation_of(const Request& r) {
  if (!r.has_query("translation")) throw HttpError(400, "translation is required");
  auto value = r.query_value("translation");
  if (value.size() > 200) throw HttpError(400, "translation is too long");
  return value;
}

}  // namespace

void add_video_routes(Router& router, Service& service) {
  router.add("GET", "/vs/kodik/additional/{}/{}", [&service](const RoutedRequest& r) {
    auto episode = episode_of(service, r);
    auto translation = translation_of(r);
    // Just the exact text "true" selects the alternative addresses; a missing or different value
    // means the normal ones.
    bool alt = r.query_value("alt") == "true";
    bool viewer = signed_in(service, r);
    // The translation must match exactly here, unlike the AniLibria lookup below, and the best
    // quality comes first.
    auto st = service.db().prepare(
        "SELECT id, quality, form, uploader, created_at FROM sources WHERE anime_id = ? AND number = ? "
        "AND translation = ? AND origin = 'kivora' ORDER BY quality DESC");
    st.bind_all({episode.anime_id, episode.number, translation});
    json list = json::array();
    while (st.step())
      list.push_back({{"id", st.integer(0)},
                      {"anime_id", episode.anime_id},
                      {"episode", episode.number},
                      {"translation", translation},
                      {"quality", st.integer(1)},
                      {"src", source_address(service, st.text(2), episode.clip, st.integer(1), alt, viewer)},
                      {"uploader", st.text(3)},
                      {"created_at", st.integer(4)}});
    return Response::json(list);
  });

  router.add("GET", "/vs/videos/sources/{}/{}", [&service](const RoutedRequest& r) {
    auto episode = episode_of(service, r);
    auto translation = translation_of(r);
    auto source = r.query_value("source");
    std::string origin, name;
    // The query value is mapped to a fixed origin for the database and a display name for the
    // answer; anything else is refused.
    if (source == "anilibria") origin = "anilibria", name = "AniLibria";
    else if (source == "kodik") origin = "kodik", name = "Kodik";
    else throw HttpError(400, "source must be anilibria or kodik");
    auto st = service.db().prepare(
        "SELECT translation, quality, form FROM sources WHERE anime_id = ? AND number = ? AND origin = ? "
        "ORDER BY quality DESC");
    st.bind_all({episode.anime_id, episode.number, origin});
    // Text that cannot be folded is compared as it stands. The same fallback is used for the
    // stored name below, so both sides are treated alike.
    auto wanted = fold_text(translation).value_or(translation);
    bool viewer = signed_in(service, r);
    json list = json::array();
    while (st.step()) {
      auto stored = st.text(0);
      // AniLibria names match regardless of case and of ё against е, while Kodik names must be
      // identical. The query therefore returns every translation of the episode, and the choice is
      // made here with fold_text.
      bool match = origin == "anilibria" ? fold_text(stored).value_or(stored) == wanted : stored == translation;
      if (!match) continue;
      list.push_back({{"quality", st.integer(1)},
                      {"src", source_address(service, st.text(2), episode.clip, st.integer(1), false, viewer)},
                      {"srcName", name}});
    }
    return Response::json(list);
  });

  // Signing in is optional for reports. A refused token leaves the user null and the report is
  // still stored, so a client whose session has ended can report errors too.
  auto report = [&service](const RoutedRequest& r) {
    auto body = json_body(r);
    auto classification = require_string(body, "classification", 500);
    auto error = require_string(body, "error", 20000);
    DbValue user = nullptr;
    if (!r.header("authorization").empty()) {
      try {
        user = service.authenticate(r).id;
      } catch (const HttpError&) {
      }
    }
    service.db().run("INSERT INTO reports (classification, error, user_id, created_at) VALUES (?, ?, ?, ?)",
                     {classification, error, user, now_seconds()});
    return Response::json({{"stored", true}}, 201);
  };
  // Both spellings of the path share one handler, so a client gets the same answer with or without
  // the final slash.
  router.add("POST", "/vs/reports/catch/", report);
  router.add("POST", "/vs/reports/catch", report);

  // The page receives the title and the address of the data route below, which supplies the
  // episode list separately.
  router.add("GET", "/vs/kodik/player/{}", [&service](const RoutedRequest& r) {
    auto id = parse_int(r.params[0], "the title id");
    auto name = service.db().text("SELECT russian FROM titles WHERE id = ?", {id});
    if (!name) throw HttpError(404, "no such title");
    return html_page(service, "kodik-player.html", {{"title", *name}, {"data", "/vs/kodik/player/" + std::to_string(id) + "/data"}});
  });

  router.add("GET", "/vs/kodik/player/{}/data", [&service](const RoutedRequest& r) {
    auto id = parse_int(r.params[0], "the title id");
    // An unknown title gives 404, while a known title without episodes gives an empty list.
    if (!service.db().integer("SELECT 1 FROM titles WHERE id = ?", {id})) throw HttpError(404, "no such title");
    json episodes = json::array();
    for (const auto& e : episode_records(service, "anime_id = ?", {id})) {
      // The clip number is fetched by the record's ID; if the query yields none, clip 1 is used.
      auto clip = service.db().integer("SELECT clip FROM episodes WHERE id = ?", {e["ID"].get<long long>()}).value_or(1);
      json translations = json::array();
      // Of each translation record just the name is passed on.
      for (const auto& t : e["translations"]) translations.push_back(t["translation"]);
      episodes.push_back({{"episode", e["number"]},
                          {"src", service.media_url("mp4/clip" + std::to_string(clip) + ".mp4")},
                          {"translations", translations}});
    }
    return Response::json({{"anime_id", id}, {"episodes", episodes}});
  });
}

}  // namespace kivora::service
