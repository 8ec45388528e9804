import { loadJson, saveJson } from '../../../core/persistence/jsonFiles';
import { createSerialQueue } from '../../../core/persistence/serialQueue';
import { CacheFile } from '../../../core/persistence/storageKeys';
import { recordOf } from '../../../core/records/emptyValues';

// The users cache: a list of user records as the service sent them, unique by `id`, never
// trimmed. Every operation reads the whole file (and a change writes it back); they run one
// after another across the client so that concurrent changes never lose each other's entries.
type CachedUser = Record<string, unknown>;

const cacheOperations = createSerialQueue();

const idOf = (user: unknown) => recordOf(user).id;
// Entries are told apart by id, so a record without one is not kept.
const hasId = (user: unknown) => typeof idOf(user) === 'string' && idOf(user) !== '';

async function readCache(): Promise<CachedUser[]> {
  try {
    const list = await loadJson<unknown>(CacheFile.users);
    return Array.isArray(list) ? list.filter((user) => recordOf(user) === user) : [];
  } catch {
    return [];
  }
}

// A key containing "-" is a user id; any other key is a user name.
export function findCachedUser(key: string): Promise<CachedUser | undefined> {
  const member = key.includes('-') ? 'id' : 'username';
  return cacheOperations(async () => (await readCache()).find((user) => user[member] === key));
}

// Replaces every cached entry with the user's id by the user, placed last.
export function storeCachedUser(user: CachedUser | null | undefined): Promise<void> {
  if (!user || !hasId(user)) return Promise.resolve();
  return cacheOperations(async () => {
    const others = (await readCache()).filter((cached) => idOf(cached) !== idOf(user));
    await saveJson(CacheFile.users, [...others, user]);
  });
}

// Puts the users not cached yet in front of the cached ones, in the order given; users already
// cached keep their cached record.
export function mergeCachedUsers(users: CachedUser[] | null | undefined): Promise<void> {
  if (!users) return Promise.resolve();
  return cacheOperations(async () => {
    const cached = await readCache();
    const known = new Set(cached.map(idOf));
    const added: CachedUser[] = [];
    for (const user of users) {
      if (!hasId(user) || known.has(idOf(user))) continue;
      known.add(idOf(user));
      added.push(user);
    }
    await saveJson(CacheFile.users, [...added, ...cached]);
  });
}
