import { beforeEach, describe, expect, it, vi } from 'vitest';

import { readSessionValue } from '../../core/session/sessionValues';
import { initialCommonFields } from '../../core/state/commonSlice';
import { createAppStore } from '../../core/state/store';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { handleDeepLink } from './handleDeepLink';
import { listenForDeepLinks } from './listenForDeepLinks';
import { redactLink } from './redactLink';

const host = fakeHostForEachTest();
quietConsole();
let requests: RecordedRequest[];
beforeEach(() => {
  requests = installRecordingFetch((r) => (r.url.endsWith('users/me') ? { status: 200, body: { username: 'demo' } } : undefined));
});

const fields = (store: ReturnType<typeof createAppStore>) => store.getState().common.common;

describe('handleDeepLink', () => {
  it.each<[string, unknown, Partial<typeof initialCommonFields>]>([
    ['a profile link', 'zelt://profile?username=yuki', { pageProps: { username: 'yuki' }, currentPage: 'loading', currentPageLoading: 'profile' }],
    ['a title link', ['zelt://anime?id=42', 'zelt://anime?id=7'], { pageProps: { id: 42 }, currentPageLoading: 'anime' }],
    ['a title link without an id', 'zelt://anime', { pageProps: { id: 0 }, currentPageLoading: 'anime' }],
    ['a profile link whose name holds "auth"', 'zelt://profile?username=author', { pageProps: {}, currentPage: 'index' }],
    ['an auth link without both tokens', 'zelt://auth?access=a', { pageProps: {}, currentPage: 'index' }],
    ['a link with none of the words', 'zelt://settings', { pageProps: {}, currentPage: 'index' }],
    ['a text that is not a link', 'not a link anime', { pageProps: {}, currentPage: 'index' }],
    ['an empty list', [], { pageProps: {}, currentPage: 'index' }],
  ])('handles %s', async (_, link, expected) => {
    const store = createAppStore();
    await store.dispatch(handleDeepLink(link));
    expect(fields(store)).toMatchObject(expected);
    expect(host.secrets.size).toBe(0);
  });

  it('stores the tokens of an auth link and restores the user', async () => {
    const store = createAppStore();
    await store.dispatch(handleDeepLink(['zelt://auth?access=tok-a&refresh=tok-r']));
    expect(await readSessionValue('access')).toBe('tok-a');
    expect(await readSessionValue('refresh')).toBe('tok-r');
    await vi.waitFor(() => expect(fields(store).userInfo).toMatchObject({ username: 'demo' }));
    expect(requests.find((r) => r.url.endsWith('users/me'))?.headers.authorization).toBe('Bearer tok-a');
  });
});

describe('deep-link listeners', () => {
  it.each([
    ['zelt://auth?access=secret1&refresh=secret2', 'zelt://auth?access=&refresh='],
    ['zelt://auth?refresh=secret2&x=1#access=secret1', 'zelt://auth?refresh=&x=1#access='],
    ['zelt://anime?id=5', 'zelt://anime?id=5'],
  ])('redacts %s', (link, expected) => {
    expect(redactLink(link)).toBe(expected);
  });

  it('logs each event with its own line, leaving the tokens out, and passes the link on', async () => {
    const received: unknown[] = [];
    const stop = listenForDeepLinks((payload) => received.push(payload));
    await vi.waitFor(() => expect(host.listenedEvents()).toEqual(['deep-link://new-url', 'deep-link']));
    host.emit('deep-link://new-url', ['zelt://auth?access=secret1&refresh=secret2']);
    host.emit('deep-link', 'zelt://anime?id=3');
    expect(received).toEqual([['zelt://auth?access=secret1&refresh=secret2'], 'zelt://anime?id=3']);
    expect(vi.mocked(console.log).mock.calls).toEqual([
      ['Deep link opened:', 'zelt://auth?access=&refresh='],
      ['Deep link received while app was running:', 'zelt://anime?id=3'],
    ]);
    stop();
    await vi.waitFor(() => expect(host.listenedEvents()).toEqual([]));
  });
});
