import { describe, expect, it, vi } from 'vitest';

import { storeSessionValue } from './sessionValues';
import { createAppStore } from '../state/store';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { initialCommonFields } from '../state/commonSlice';
import { getUserInfo } from './getUserInfo';
import { signOut } from './signOut';

const HOUR = 3600;
const viewer = { id: 'u-1', username: 'demo', level: 4 };
const cachedFile = JSON.stringify(viewer);

const host = fakeHostForEachTest();
quietConsole();

// The service answers every request, but holds back the answers to the given paths until
// released; `sent` lists every request as it leaves, held or not.
function serviceHolding(held: string[]) {
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  const sent: string[] = [];
  installRecordingFetch((request: RecordedRequest) => {
    if (request.url.endsWith('users/auth/refresh')) return { status: 200, body: { accessToken: 'new-a', refreshToken: 'new-r' } };
    if (request.url.endsWith('users/me')) return { status: 200, body: { ...viewer, level: 5 } };
    if (request.url.endsWith('/i')) return { status: 200, body: { country: 'RU', city: 'Казань', ip: '1.2.3.4' } };
    return undefined;
  });
  const recording = globalThis.fetch;
  vi.stubGlobal('fetch', async (input: string, init?: RequestInit) => {
    sent.push(String(input));
    if (held.some((path) => String(input).endsWith(path))) await released;
    return recording(input, init);
  });
  return { sent, release };
}

// Lets every answer, and whatever it sets off, run to the end.
async function settle() {
  for (let round = 0; round < 10; round++) {
    await host.idle();
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
}

describe('answers that arrive after sign-out', () => {
  it.each<[string, { refreshTimeExpired: boolean; held: string[]; sentBeforeSignOut: string }]>([
    ['a token renewal under way stores no grant', { refreshTimeExpired: true, held: ['users/auth/refresh', '/i'], sentBeforeSignOut: 'users/auth/refresh' }],
    ['a users/me answer restores no user', { refreshTimeExpired: false, held: ['users/me', '/i'], sentBeforeSignOut: 'users/me' }],
  ])('%s, and changes neither the state nor the files', async (_, { refreshTimeExpired, held, sentBeforeSignOut }) => {
    await storeSessionValue('access', 'old-a', HOUR);
    await storeSessionValue('refresh', 'old-r', HOUR);
    await storeSessionValue('refreshTime', '1700000000000', refreshTimeExpired ? -1 : HOUR);
    host.files.set('userinfo.json', cachedFile);
    const store = createAppStore({ common: { common: { ...initialCommonFields, userInfo: viewer } } });
    const { sent, release } = serviceHolding(held);

    await store.dispatch(getUserInfo());
    await vi.waitFor(() => expect(sent.some((address) => address.endsWith(sentBeforeSignOut))).toBe(true));
    await store.dispatch(signOut());
    release();
    await settle();

    expect(sent.some((address) => address.endsWith('users/me'))).toBe(true);
    expect([...host.secrets.keys()]).toEqual([]);
    expect(store.getState().common.common).toEqual(initialCommonFields);
    expect(host.files.get('userinfo.json')).toBe(cachedFile);
  });
});
