/*
 * Lays down the tables as one SQL script inside a transaction, so a failing statement leaves none
 * of the new ones behind. Account data hangs off users: deleting a user cascades to sessions and
 * their tokens, email codes, saves, friendships, friend requests, presence and uploads. Catalogue
 * data hangs off titles in the same way, down to the episodes and their voice-over links. The
 * tables sources, skips and presence hold a plain anime_id without a foreign key, so their rows
 * outlive a deleted title.
 */
#include "db/schema.h"

namespace kivora::service {

// IF NOT EXISTS leaves a table that is already there as it is: a column added to the script
// reaches new databases only, and an existing file needs its own ALTER TABLE. The cascades depend
// on foreign_keys being on for the connection, which the Database constructor sees to. Genres and
// voice_overs are referenced without a cascade, so a row still in use cannot be deleted.
void create_schema(Database& db) {
  // The script needs exec, as prepare compiles a single statement. The pair keys are ordered: (a,
  // b) and (b, a) are two different rows in friendships, and a friend request may exist in each
  // direction. Users may share a NULL email despite UNIQUE, because SQLite treats NULLs as
  // distinct. A new token kind, source origin, source form or upload kind must be added to its
  // CHECK list, or inserting it fails.
  in_transaction(db, [&db] { db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  username_fold TEXT NOT NULL,
  email TEXT UNIQUE,
  password_hash TEXT,
  level INTEGER NOT NULL DEFAULT 1,
  avatar INTEGER NOT NULL DEFAULT 1,
  banner INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('access', 'refresh')),
  expires_at INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS email_codes (
  hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  code TEXT NOT NULL,
  link TEXT NOT NULL,
  created_at INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS genres (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);

CREATE TABLE IF NOT EXISTS titles (
  id INTEGER PRIMARY KEY,
  russian TEXT NOT NULL,
  russian_fold TEXT NOT NULL,
  romaji TEXT NOT NULL,
  description TEXT NOT NULL,
  season TEXT NOT NULL,
  rating TEXT NOT NULL,
  score REAL NOT NULL,
  uhd INTEGER NOT NULL,
  banned INTEGER NOT NULL,
  status TEXT NOT NULL,
  kind TEXT NOT NULL,
  in_rotate INTEGER NOT NULL,
  wide_poster INTEGER NOT NULL,
  year INTEGER NOT NULL,
  popularity INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS title_genres (
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  genre_id INTEGER NOT NULL REFERENCES genres(id),
  PRIMARY KEY (title_id, genre_id));

CREATE TABLE IF NOT EXISTS voice_overs (id INTEGER PRIMARY KEY, title TEXT NOT NULL UNIQUE, note TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS episodes (
  id INTEGER PRIMARY KEY,
  anime_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  number INTEGER NOT NULL,
  season INTEGER NOT NULL,
  clip INTEGER NOT NULL,
  duration INTEGER NOT NULL,
  UNIQUE (anime_id, number));

CREATE TABLE IF NOT EXISTS episode_voice_overs (
  episode_id INTEGER NOT NULL REFERENCES episodes(id) ON DELETE CASCADE,
  voice_over_id INTEGER NOT NULL REFERENCES voice_overs(id),
  position INTEGER NOT NULL,
  PRIMARY KEY (episode_id, voice_over_id));

CREATE TABLE IF NOT EXISTS sources (
  id INTEGER PRIMARY KEY,
  anime_id INTEGER NOT NULL,
  number INTEGER NOT NULL,
  translation TEXT NOT NULL,
  origin TEXT NOT NULL CHECK (origin IN ('kivora', 'anilibria', 'kodik')),
  quality INTEGER NOT NULL,
  form TEXT NOT NULL CHECK (form IN ('hls', 'ts', 'mp4', 'only_auth')),
  uploader TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sources_lookup ON sources (anime_id, number, origin);

CREATE TABLE IF NOT EXISTS skips (
  id INTEGER PRIMARY KEY,
  anime_id INTEGER NOT NULL,
  number INTEGER NOT NULL,
  translation TEXT NOT NULL,
  start_at REAL NOT NULL,
  end_at REAL NOT NULL,
  moment_type TEXT NOT NULL,
  moderated INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS saves (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  episode_id INTEGER NOT NULL REFERENCES episodes(id) ON DELETE CASCADE,
  translation TEXT,
  time INTEGER NOT NULL,
  duration INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, episode_id));

CREATE TABLE IF NOT EXISTS friendships (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  friend_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, friend_id));

CREATE TABLE IF NOT EXISTS friend_requests (
  id INTEGER PRIMARY KEY,
  sender_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  receiver_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  UNIQUE (sender_id, receiver_id));

CREATE TABLE IF NOT EXISTS presence (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  anime_id INTEGER NOT NULL,
  anime_title TEXT NOT NULL,
  episode INTEGER NOT NULL,
  translation TEXT,
  time REAL,
  agent TEXT NOT NULL,
  updated_at REAL NOT NULL);

CREATE TABLE IF NOT EXISTS uploads (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('avatar', 'banner')),
  content_type TEXT NOT NULL,
  file TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, kind));

CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY,
  classification TEXT NOT NULL,
  error TEXT NOT NULL,
  user_id TEXT,
  created_at INTEGER NOT NULL);
)SQL"); });
}

}  // namespace kivora::service
