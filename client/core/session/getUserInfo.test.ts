import { describe, expect, it, vi } from 'vitest';

import { storeGrant } from './sessionGrant';
import { setUserInfo } from '../state/commonSlice';
import { createAppStore } from '../state/store';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer, type RecordedRequest } from '../../testing/recordingFetch';
import { getUserInfo } from './getUserInfo';
import { restoreSession } from './restoreSession';

const cachedUser = { id: 'u-1', username: 'old', level: 3 };
const freshUser = { id: 'u-1', username: 'demo', level: 4 };

const host = fakeHostForEachTest();
quietConsole();

// Answers "users/me" with the given answer, held back until released.
function serviceAnswering(me: FakeAnswer) {
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  const requests = installRecordingFetch((r) => {
    if (r.url.endsWith('/i')) return { status: 200, body: { country: 'RU', city: 'Москва', ip: '1.2.3.4' } };
    if (r.url.endsWith('users/me')) return me;
    return undefined;
  });
  const fetchRecording = globalThis.fetch;
  vi.stubGlobal('fetch', async (input: string, init?: RequestInit) => {
    if (String(input).endsWith('users/me')) await released;
    return fetchRecording(input, init);
  });
  return { requests, release };
}

const fields = (store: ReturnType<typeof createAppStore>) => store.getState().common.common;

describe('getUserInfo', () => {
  it('shows the cached user before the service answers, then replaces and rewrites it', async () => {
    await storeGrant('tok-a', 'tok-r');
    host.files.set('userinfo.json', JSON.stringify(cachedUser));
    const { requests, release } = serviceAnswering({ status: 200, body: freshUser });
    const store = createAppStore();

    await store.dispatch(getUserInfo());
    expect(fields(store).userInfo).toEqual(cachedUser);
    await vi.waitFor(() => expect(fields(store).internetInfo).toEqual({ country: 'RU', city: 'Москва', ip: '1.2.3.4' }));

    release();
    await vi.waitFor(() => expect(fields(store).userInfo).toEqual(freshUser));
    await vi.waitFor(() => expect(host.readFile('userinfo.json')).toEqual(freshUser));
    const connection = requests.find((r) => r.url.endsWith('/i'));
    expect(connection?.headers.authorization).toBeUndefined();
  });

  it.each<[string, FakeAnswer, unknown]>([
    ['a 403 signs out', { status: 403, body: {} }, undefined],
    ['a 401 keeps the cached user', { status: 401, body: {} }, cachedUser],
    ['a 500 keeps the cached user', { status: 500, body: 'oops' }, cachedUser],
    ['no answer keeps the cached user', 'no answer', cachedUser],
  ])('%s', async (_, answer, expected) => {
    host.files.set('userinfo.json', JSON.stringify(cachedUser));
    const { requests, release } = serviceAnswering(answer);
    release();
    const store = createAppStore();
    await store.dispatch(getUserInfo());
    await vi.waitFor(() => expect(requests.some((r) => r.url.endsWith('users/me'))).toBe(true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(fields(store).userInfo).toEqual(expected);
  });

  it('does not read the cache when a user is already known', async () => {
    host.files.set('userinfo.json', JSON.stringify(cachedUser));
    const { requests, release } = serviceAnswering({ status: 500 });
    release();
    const store = createAppStore();
    const current = { id: 'u-2', username: 'current', level: 1 };
    store.dispatch(setUserInfo(current));
    await store.dispatch(getUserInfo());
    expect(fields(store).userInfo).toBe(current);
    expect(host.commands.some((c) => c.command === 'read_json')).toBe(false);
    await vi.waitFor(() => expect(requests.some((r) => r.url.endsWith('users/me'))).toBe(true));
  });
});

describe('restoreSession', () => {
  it('sends no request and reads no cache without a refresh token', async () => {
    const requests: RecordedRequest[] = installRecordingFetch();
    const store = createAppStore();
    await store.dispatch(restoreSession());
    expect(requests).toEqual([]);
    expect(fields(store).userInfo).toBeUndefined();
  });

  it('leaves the user null when there is neither cache nor network', async () => {
    await storeGrant('tok-a', 'tok-r');
    installRecordingFetch(() => 'no answer');
    const store = createAppStore();
    await store.dispatch(restoreSession());
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(fields(store).userInfo).toBeNull();
  });
});
