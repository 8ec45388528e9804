/*
 * Loads two JSON files and writes them into the tables in one transaction, so a failure leaves the
 * database as it was. The catalogue goes in before the people, because presence rows look up
 * titles and saves refer to episodes. Names in the JSON become row ids through maps filled during
 * the inserts, so a user or voice-over has to be declared in its list before other entries can
 * name it. The inserts are plain ones and expect empty tables; a duplicate key ends the whole run.
 */
#include "db/seed.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "auth/passwords.h"
#include "text/fold.h"

namespace kivora::service {
namespace {

using nlohmann::json;

json read_json_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw DbError("cannot read the seed file " + path);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off the parser returns a discarded value, which lets the error name the
  // file.
  auto parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) throw DbError("the seed file " + path + " is not valid JSON");
  return parsed;
}

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void seed_catalogue(Database& db, const json& catalogue) {
  auto t0 = static_cast<long long>(now());
  std::map<std::string, long long> voice_ids;
  for (const auto& v : catalogue.at("voice_overs")) {
    db.run("INSERT INTO voice_overs (title, note) VALUES (?, ?)",
           {v.at("title").get<std::string>(), v.at("note").get<std::string>()});
    // The id is read straight after its insert, as the next insert on the connection replaces it.
    voice_ids[v.at("title").get<std::string>()] = db.last_insert_id();
  }
  const long long clips = catalogue.at("clips").get<long long>();
  const long long clip_duration = catalogue.at("clip_duration").get<long long>();
  std::map<std::string, long long> genre_ids;
  for (const auto& t : catalogue.at("titles")) {
    long long id = t.at("id").get<long long>();
    std::string russian = t.at("russian").get<std::string>();
    // The folded title falls back to the title itself when fold_text gives no value, since the
    // column is NOT NULL. Booleans are stored as 0 or 1.
    db.run(
        "INSERT INTO titles (id, russian, russian_fold, romaji, description, season, rating, score, uhd, banned, "
        "status, kind, in_rotate, wide_poster, year, popularity) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {id, russian, fold_text(russian).value_or(russian), t.at("romaji").get<std::string>(),
         t.at("description").get<std::string>(), t.at("season").get<std::string>(),
         t.at("rating").get<std::string>(), t.at("score").get<double>(), (long long)t.at("uhd").get<bool>(),
         (long long)t.at("banned").get<bool>(), t.at("status").get<std::string>(), t.at("kind").get<std::string>(),
         (long long)t.at("in_rotate").get<bool>(), (long long)t.at("wide_poster").get<bool>(),
         t.at("year").get<long long>(), t.at("popularity").get<long long>()});
    for (const auto& g : t.at("genres")) {
      auto name = g.get<std::string>();
      // A genre is inserted at its first mention and reused afterwards; genre names are UNIQUE, so
      // inserting one twice would fail.
      if (!genre_ids.count(name)) {
        db.run("INSERT INTO genres (name) VALUES (?)", {name});
        genre_ids[name] = db.last_insert_id();
      }
      db.run("INSERT INTO title_genres (title_id, genre_id) VALUES (?, ?)", {id, genre_ids[name]});
    }
    long long episodes = t.at("episodes").get<long long>();
    for (long long number = 1; number <= episodes; ++number) {
      // The episode id is built from title and number: title 7, episode 12 gets 7012. Ids stay
      // apart up to 1000 episodes per title; after that title 7 would run into 8001. Clips are
      // dealt out in rotation from 1: with 4 clips this episode gets 19 % 4 + 1 = 4. The clip
      // count must not be zero once a title has episodes.
      db.run("INSERT INTO episodes (id, anime_id, number, season, clip, duration) VALUES (?, ?, ?, 1, ?, ?)",
             {id * 1000 + number, id, number, (id + number) % clips + 1, clip_duration});
      long long position = 0;
      for (const auto& v : t.at("voices")) {
        // A voice-over that starts later is skipped without using up a position: if the first one
        // begins at episode 5, the second takes position 0 in episodes 1 to 4.
        if (number < v.value("from_episode", 1LL)) continue;
        db.run("INSERT INTO episode_voice_overs (episode_id, voice_over_id, position) VALUES (?, ?, ?)",
               {id * 1000 + number, voice_ids.at(v.at("title").get<std::string>()), position++});
        for (const char* origin : {"own", "anilibria", "kodik"}) {
          if (!v.contains(origin)) continue;
          for (const auto& s : v.at(origin)) {
            // The JSON key "own" is stored as 'kivora', the value the CHECK on origin accepts. The
            // creation time goes back one hour per title id, so title 3 is dated three hours
            // before the seeding and higher ids look older.
            db.run("INSERT INTO sources (anime_id, number, translation, origin, quality, form, uploader, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, number, v.at("title").get<std::string>(),
                    std::string(origin) == "own" ? std::string("kivora") : std::string(origin),
                    s.at("quality").get<long long>(), s.value("form", std::string("hls")),
                    v.value("uploader", std::string()), t0 - id * 3600});
          }
        }
      }
    }
  }
  for (const auto& group : catalogue.at("skips")) {
    long long anime_id = group.at("anime_id").get<long long>();
    // The count comes from the episodes inserted above, so this loop has to follow the titles. An
    // unknown anime_id counts 0 and adds no rows.
    auto episodes = db.integer("SELECT COUNT(*) FROM episodes WHERE anime_id = ?", {anime_id}).value_or(0);
    for (long long number = 1; number <= episodes; ++number)
      for (const auto& m : group.at("moments"))
        db.run("INSERT INTO skips (anime_id, number, translation, start_at, end_at, moment_type, moderated) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {anime_id, number, group.at("translation").get<std::string>(), m.at("from").get<double>(),
                m.at("to").get<double>(), m.at("type").get<std::string>(), (long long)m.at("moderated").get<bool>()});
  }
}

void seed_people(Database& db, const json& people) {
  auto t = now();
  std::map<std::string, std::string> ids;
  for (const auto& u : people.at("users")) {
    auto name = u.at("username").get<std::string>();
    ids[name] = new_user_id();
    // A user without a password in the JSON keeps a NULL hash.
    DbValue hash = nullptr;
    if (u.contains("password")) hash = hash_password(u.at("password").get<std::string>());
    db.run("INSERT INTO users (id, username, username_fold, email, password_hash, level, avatar, banner, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {ids[name], name, fold_text(name).value_or(name), u.at("email").get<std::string>(), hash,
            u.at("level").get<long long>(), u.at("avatar").get<long long>(), u.at("banner").get<long long>(),
            static_cast<long long>(t)});
  }
  // One counter runs through both loops and keeps the times distinct. Friendships start a day back
  // and move forward a second each; after two of them the first request is dated 2 seconds ago and
  // the next 3.
  long long order = 0;
  for (const auto& pair : people.at("friends")) {
    auto a = ids.at(pair[0].get<std::string>()), b = ids.at(pair[1].get<std::string>());
    auto since = static_cast<long long>(t) - 86400 + order++;
    // A friendship is stored as two rows, one from each side, with the same time.
    db.run("INSERT INTO friendships (user_id, friend_id, created_at) VALUES (?, ?, ?), (?, ?, ?)",
           {a, b, since, b, a, since});
  }
  for (const auto& pair : people.at("requests"))
    db.run("INSERT INTO friend_requests (sender_id, receiver_id, created_at) VALUES (?, ?, ?)",
           {ids.at(pair[0].get<std::string>()), ids.at(pair[1].get<std::string>()), static_cast<long long>(t) - order++});
  for (const auto& p : people.at("presence")) {
    auto anime_id = p.at("anime_id").get<long long>();
    auto title = db.text("SELECT russian FROM titles WHERE id = ?", {anime_id}).value_or("???");
    db.run("INSERT INTO presence (user_id, anime_id, anime_title, episode, translation, time, agent, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, 'Desktop App', ?)",
           {ids.at(p.at("username").get<std::string>()), anime_id, title, p.at("episode").get<long long>(),
            p.at("translation").get<std::string>(), p.at("time").get<double>(), t - p.at("ago").get<double>()});
  }
  // The episode id is put together by the same formula as in seed_catalogue; the foreign key
  // rejects a save for an episode that was not created.
  for (const auto& s : people.at("saves"))
    db.run("INSERT INTO saves (user_id, episode_id, translation, time, duration, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
           {ids.at(s.at("username").get<std::string>()),
            s.at("anime_id").get<long long>() * 1000 + s.at("number").get<long long>(),
            s.at("translation").get<std::string>(), s.at("time").get<long long>(), s.at("duration").get<long long>(),
            static_cast<long long>(t - s.at("ago").get<double>())});
}

}  // namespace

std::string new_user_id() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // Sets the version digit to 4 and, in the next line, the top two bits of byte 8 to binary 10, as
  // a version-4 UUID requires: 0xab becomes 0x4b, and 0xff becomes 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  // 32 hex digits, 4 hyphens and the closing zero make 37.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

void seed_database(Database& db, const std::string& seed_dir) {
  auto catalogue = read_json_file(seed_dir + "/catalogue.json");
  auto people = read_json_file(seed_dir + "/people.json");
  try {
    in_transaction(db, [&] {
      seed_catalogue(db, catalogue);
      seed_people(db, people);
    });
  } catch (const json::exception& e) {
    // in_transaction has already rolled back by now; this only turns a missing member or a wrong
    // type into the DbError that callers of the database code expect.
    throw DbError(std::string("the seed data is malformed: ") + e.what());
  }
}

}  // namespace kivora::service
