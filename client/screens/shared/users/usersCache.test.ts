import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../../testing/fakeHostForEachTest';
import { quietConsole } from '../../../testing/quietConsole';
import { findCachedUser, mergeCachedUsers, storeCachedUser } from './usersCache';

const user = (n: number, more: Record<string, unknown> = {}) => ({
  id: `00000000-0000-0000-0000-${String(n).padStart(12, '0')}`,
  username: `user${n}`,
  level: n,
  ...more,
});
const cachedNames = () =>
  (host.readFile('users.json') as { username: string }[]).map((u) => u.username);

// Early writes are slower, so interleaved read-modify-write sequences would lose entries.
const host = fakeHostForEachTest({ writeDelay: (call) => Math.max(0, 20 - call * 5) });
quietConsole();

describe('users cache', () => {
  it('loses no entry when merges and stores run concurrently', async () => {
    await Promise.all([
      mergeCachedUsers([user(1), user(2)]),
      storeCachedUser(user(3)),
      mergeCachedUsers([user(2), user(4)]),
      storeCachedUser(user(1, { level: 99 })),
      mergeCachedUsers([user(5)]),
    ]);
    expect(cachedNames()).toEqual(['user5', 'user4', 'user2', 'user3', 'user1']);
    expect(await findCachedUser('user1')).toEqual(user(1, { level: 99 }));
  });

  it('merge puts new users first in the order given and keeps cached records as they are', async () => {
    host.files.set('users.json', JSON.stringify([user(1, { level: 0 }), user(2)]));
    await mergeCachedUsers([user(3), user(1), user(4), user(3)]);
    expect(host.readFile('users.json')).toEqual([user(3), user(4), user(1, { level: 0 }), user(2)]);
  });

  it('store replaces the cached record and moves it to the end', async () => {
    host.files.set('users.json', JSON.stringify([user(1), user(2), user(3)]));
    await storeCachedUser(user(1, { level: 50 }));
    expect(host.readFile('users.json')).toEqual([user(2), user(3), user(1, { level: 50 })]);
  });

  it.each([
    ['a user name', 'user2', user(2)],
    ['an id', user(2).id, user(2)],
    ['a key with "-" never matches a user name', 'mi-ra', undefined],
    ['an unknown name', 'nobody', undefined],
  ])('finds by %s', async (_, key, expected) => {
    host.files.set(
      'users.json',
      JSON.stringify([user(1), user(2), user(7, { username: 'mi-ra' })]),
    );
    expect(await findCachedUser(key)).toEqual(expected);
  });

  it('treats a missing or corrupt file as empty and ignores a missing user or one without an id', async () => {
    expect(await findCachedUser('user1')).toBeUndefined();
    host.files.set('users.json', '{corrupt');
    await storeCachedUser(null);
    await mergeCachedUsers(undefined);
    expect(host.files.get('users.json')).toBe('{corrupt');
    await mergeCachedUsers([{ username: 'no-id', level: 3 }, user(8)]);
    await storeCachedUser({ id: '', username: 'empty-id' });
    expect(cachedNames()).toEqual(['user8']);
  });
});
