// A viewer's data folder after years of use, made from the signed-in one of the run: the titles
// cache grown to 10 000 titles, the users cache to 5 000 users and the recent searches full, the
// home lists and the session as they were.
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const HISTORY_TITLES = 10000;
export const HISTORY_USERS = 5000;
const RECENT_SEARCHES = 5;
// Ids far above the stand-in's catalogue, so that its answers are never among them.
const FIRST_OLD_ID = 1000000;

const readJson = (path) => JSON.parse(readFileSync(path, 'utf8'));
const writeJson = (path, value) => writeFileSync(path, JSON.stringify(value, null, 2));

// Titles seen long ago: copies of the cached ones under other ids and names.
function oldTitles(models, count) {
  return Array.from({ length: count }, (_, i) => {
    const model = models[i % models.length];
    return { ...model, id: FIRST_OLD_ID + i, titles: { ...model.titles, russian: `${model.titles.russian} ${i}` } };
  });
}

function oldUsers(me, count) {
  return Array.from({ length: count }, (_, i) => ({
    ...me,
    id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
    username: `viewer${i}`,
    level: i % 50,
  }));
}

// Copies `template` (a data folder) and grows its history; `remove` deletes the copy.
export function prepareLargeHistory(template) {
  const kept = mkdtempSync(join(tmpdir(), 'kivora-bench-history-'));
  const folder = join(kept, 'data');
  cpSync(template, folder, { recursive: true });
  const cache = join(folder, 'cache');
  const cached = readJson(join(cache, 'animes.json'));
  writeJson(join(cache, 'animes.json'), [...cached, ...oldTitles(cached, HISTORY_TITLES - cached.length)]);
  writeJson(join(cache, 'users.json'), oldUsers(readJson(join(cache, 'userinfo.json')), HISTORY_USERS));
  const mirror = join(cache, 'local-storage.json');
  const preferences = existsSync(mirror) ? readJson(mirror) : {};
  const recent = cached.slice(0, RECENT_SEARCHES).map((title) => ({
    anime_id: title.id,
    title: title.titles.russian,
    pic: title.poster,
  }));
  writeJson(mirror, { ...preferences, search_recent: JSON.stringify(recent) });
  return { folder, remove: () => rmSync(kept, { recursive: true, force: true }) };
}
