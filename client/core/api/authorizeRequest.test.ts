import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { connection } from '../connection/connection';
import { storeGrant } from '../session/sessionGrant';
import { sessionRefusal } from '../session/sessionRefusal';
import { storeSessionValue, readSessionValue } from '../session/sessionValues';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import {
  installRecordingFetch,
  type FakeAnswer,
  type RecordedRequest,
} from '../../testing/recordingFetch';
import { ApiClient } from './apiClient';
import { ApiError } from './apiError';
import { TOKEN_REQUEST_DEADLINE_MS } from './tokenRequest';

const API = 'http://127.0.0.1:8790/api/';
const HOUR = 3600;

type Stored = 'live' | 'expired' | 'absent';

// Seeds the session: each value either unexpired, expired (only its copy answers) or absent.
async function seedSession(values: { access: Stored; refresh: Stored; refreshTime: Stored }) {
  const seeds = { access: 'old-access', refresh: 'old-refresh', refreshTime: '1700000000000' };
  for (const name of ['access', 'refresh', 'refreshTime'] as const) {
    if (values[name] === 'absent') continue;
    await storeSessionValue(name, seeds[name], HOUR);
    if (values[name] === 'expired') {
      host.secrets.set(name, JSON.stringify({ value: seeds[name], expiresAt: Date.now() - 1 }));
    }
  }
  host.commands.length = 0;
}

const tokenService = (request: RecordedRequest): FakeAnswer | undefined => {
  if (request.url.endsWith('users/auth/refresh')) {
    return { status: 200, body: { accessToken: 'new-access', refreshToken: 'new-refresh' } };
  }
  if (request.url.endsWith('users/auth/access'))
    return { status: 201, body: { accessToken: 'renewed-access' } };
  return undefined;
};

const summary = (requests: RecordedRequest[]) =>
  requests.map((r) => `${r.method} ${r.url.replace(API, '')} ${r.headers.authorization ?? '-'}`);

const host = fakeHostForEachTest();
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('authorizeRequest', () => {
  it.each<[string, Parameters<typeof seedSession>[0], string[]]>([
    [
      'an unexpired session sends the request alone',
      { access: 'live', refresh: 'live', refreshTime: 'live' },
      ['GET users/me Bearer old-access'],
    ],
    [
      'an expired refresh time asks for a full grant first',
      { access: 'live', refresh: 'live', refreshTime: 'expired' },
      ['POST users/auth/refresh -', 'GET users/me Bearer new-access'],
    ],
    [
      'an expired access token is renewed with the refresh token',
      { access: 'expired', refresh: 'live', refreshTime: 'live' },
      ['POST users/auth/access -', 'GET users/me Bearer renewed-access'],
    ],
    [
      'both expired send the full grant request, then the access request',
      { access: 'expired', refresh: 'live', refreshTime: 'expired' },
      [
        'POST users/auth/refresh -',
        'POST users/auth/access -',
        'GET users/me Bearer renewed-access',
      ],
    ],
    [
      'a refresh token kept only as its copy still renews',
      { access: 'absent', refresh: 'expired', refreshTime: 'live' },
      ['POST users/auth/access -', 'GET users/me Bearer renewed-access'],
    ],
    [
      'no session sends no token and no token request',
      { access: 'absent', refresh: 'absent', refreshTime: 'absent' },
      ['GET users/me -'],
    ],
  ])('%s', async (_, session, expected) => {
    await seedSession(session);
    const requests = installRecordingFetch(tokenService);
    await ApiClient.get('users/me');
    expect(summary(requests)).toEqual(expected);
    for (const tokenRequest of requests.filter((r) => r.url.includes('users/auth/'))) {
      expect(tokenRequest.headers['content-type']).toBe('application/json');
      expect(JSON.parse(String(tokenRequest.body))).toEqual({ refreshToken: 'old-refresh' });
    }
  });

  it('stores a full grant with fresh expiry times so the next request sends no token request', async () => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'expired' });
    const requests = installRecordingFetch(tokenService);
    await ApiClient.get('users/me');
    await ApiClient.get('i');
    expect(summary(requests)).toEqual([
      'POST users/auth/refresh -',
      'GET users/me Bearer new-access',
      'GET i Bearer new-access',
    ]);
    expect(await readSessionValue('refresh')).toBe('new-refresh');
    expect(Number(await readSessionValue('refreshTime'))).toBeGreaterThan(1700000000000);
  });

  it.each<[string, FakeAnswer]>([
    ['status 204', { status: 204 }],
    ['an answer without a refresh token', { status: 200, body: { accessToken: 'half' } }],
    ['status 401', { status: 401, body: { message: 'expired' } }],
    ['a body that is not JSON', { status: 200, body: 'not json' }],
    ['no answer', 'no answer'],
  ])('a full grant request with %s stores nothing and the request goes on', async (_, answer) => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'expired' });
    const before = new Map(host.secrets);
    const requests = installRecordingFetch((r) =>
      r.url.endsWith('users/auth/refresh') ? answer : undefined,
    );
    await ApiClient.get('users/me');
    expect(summary(requests)).toEqual([
      'POST users/auth/refresh -',
      'GET users/me Bearer old-access',
    ]);
    expect(host.secrets).toEqual(before);
    expect(JSON.stringify(vi.mocked(console.error).mock.calls)).not.toMatch(
      /old-refresh|old-access/,
    );
  });

  it('lets concurrent requests share one token request', async () => {
    await seedSession({ access: 'expired', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch(tokenService);
    await Promise.all([
      ApiClient.get('users/me'),
      ApiClient.get('i'),
      ApiClient.get('anime/ids?ids=1'),
    ]);
    expect(requests.filter((r) => r.url.includes('users/auth/'))).toHaveLength(1);
    expect(
      requests.filter((r) => !r.url.includes('users/auth/')).map((r) => r.headers.authorization),
    ).toEqual(['Bearer renewed-access', 'Bearer renewed-access', 'Bearer renewed-access']);
  });

  it.each<[string, FakeAnswer]>([
    ['is refused', { status: 401 }],
    ['gets no answer', 'no answer'],
  ])('sends the stored access token when it has expired and its renewal %s', async (_, renewal) => {
    await seedSession({ access: 'expired', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch((r) =>
      r.url.endsWith('users/auth/access') ? renewal : undefined,
    );
    await ApiClient.get('users/me');
    expect(summary(requests)).toEqual([
      'POST users/auth/access -',
      'GET users/me Bearer old-access',
    ]);
  });
});

describe('a request the service refuses', () => {
  // The service refuses every token but the renewed one; the renewal answers as given.
  const refusing =
    (renewal: FakeAnswer, renewedAccepted = true) =>
    (request: RecordedRequest): FakeAnswer | undefined => {
      if (request.url.endsWith('users/auth/access')) return renewal;
      const accepted = renewedAccepted && request.headers.authorization === 'Bearer renewed-access';
      return accepted ? undefined : { status: 403 };
    };
  const renewed: FakeAnswer = { status: 201, body: { accessToken: 'renewed-access' } };
  const failureOf = (promise: Promise<unknown>) =>
    promise.then(
      () => undefined,
      (error: unknown) => error as ApiError,
    );

  it.each<[string, FakeAnswer, { expired: boolean; status?: number; offline: boolean }]>([
    [
      'a renewal refused with 401 marks the session expired',
      { status: 401 },
      { expired: true, status: 403, offline: false },
    ],
    [
      'a renewal refused with 403 marks the session expired',
      { status: 403 },
      { expired: true, status: 403, offline: false },
    ],
    [
      'a renewal without an answer keeps the session',
      'no answer',
      { expired: false, offline: true },
    ],
    [
      'a renewal answered 500 keeps the session',
      { status: 500 },
      { expired: false, offline: true },
    ],
    [
      'a renewal answered with text keeps the session',
      { status: 200, body: '<html>' },
      { expired: false, offline: true },
    ],
    [
      'a renewal answered without a token keeps the session',
      { status: 200, body: {} },
      { expired: false, offline: true },
    ],
  ])('%s', async (_, renewal, expected) => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    const before = new Map(host.secrets);
    const requests = installRecordingFetch(refusing(renewal));
    const failure = await failureOf(ApiClient.get('users/me'));
    expect(summary(requests)).toEqual([
      'GET users/me Bearer old-access',
      'POST users/auth/access -',
    ]);
    expect(failure).toBeInstanceOf(ApiError);
    // Kept: the request fails as a connection failure, without the refusal, the tokens untouched.
    expect(failure?.response?.status).toBe(expected.status);
    expect(sessionRefusal().expired).toBe(expected.expired);
    expect(connection.state).toBe(expected.offline ? 'unreachable' : 'reachable');
    expect(host.secrets).toEqual(before);
  });

  it('renews and sends the request once more; a renewed token refused too counts as a refused renewal', async () => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    let requests = installRecordingFetch(refusing(renewed));
    await expect(ApiClient.get('users/me')).resolves.toEqual({});
    expect(summary(requests)).toEqual([
      'GET users/me Bearer old-access',
      'POST users/auth/access -',
      'GET users/me Bearer renewed-access',
    ]);
    expect(sessionRefusal().expired).toBe(false);

    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    requests = installRecordingFetch(refusing(renewed, false));
    expect((await failureOf(ApiClient.get('users/me')))?.response?.status).toBe(403);
    await failureOf(ApiClient.get('i'));
    expect(summary(requests)).toEqual([
      'GET users/me Bearer old-access',
      'POST users/auth/access -',
      'GET users/me Bearer renewed-access',
      'GET i Bearer renewed-access',
    ]);
    expect(sessionRefusal().expired).toBe(true);
  });

  it('never renews with a refused refresh token again until the next sign-in, and clears the mark once a request succeeds', async () => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    let accepting = false;
    const requests = installRecordingFetch((request) => {
      if (request.url.endsWith('users/auth/access')) return { status: 403 };
      return accepting ? undefined : { status: 403 };
    });
    await failureOf(ApiClient.get('users/me'));
    expect(sessionRefusal().expired).toBe(true);
    // Even once the access token has expired, no renewal is asked for with the refused token.
    host.secrets.set('access', JSON.stringify({ value: 'old-access', expiresAt: Date.now() - 1 }));
    await Promise.all([
      failureOf(ApiClient.get('users/friends/my?size=5&page=0')),
      failureOf(ApiClient.get('i')),
    ]);
    expect(summary(requests).slice(2)).toEqual([
      'GET users/friends/my?size=5&page=0 Bearer old-access',
      'GET i Bearer old-access',
    ]);

    accepting = true;
    await ApiClient.get('users/me');
    expect(sessionRefusal().expired).toBe(false);

    // Signing in again brings a refresh token that is offered once more.
    await storeGrant('next-access', 'next-refresh');
    host.secrets.set('access', JSON.stringify({ value: 'next-access', expiresAt: Date.now() - 1 }));
    requests.length = 0;
    await failureOf(ApiClient.get('users/me'));
    expect(summary(requests)[0]).toBe('POST users/auth/access -');
    expect(JSON.parse(String(requests[0].body))).toEqual({ refreshToken: 'next-refresh' });
  });

  it.each<[string, () => Promise<unknown>, string]>([
    [
      'a sign-in carries no token though one is kept, and is not sent again',
      () =>
        ApiClient.request('app2/auth/login', {
          method: 'POST',
          body: { username: 'a' },
          withoutSession: true,
        }),
      'POST app2/auth/login -',
    ],
    [
      'a refusal from the video-source host renews nothing',
      () => ApiClient.get('http://127.0.0.1:8790/vs/videos/sources?id=1'),
      'GET http://127.0.0.1:8790/vs/videos/sources?id=1 Bearer old-access',
    ],
  ])('%s', async (_, send, expected) => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch(() => ({ status: 401 }));
    await expect(send()).rejects.toThrow(/401/);
    expect(summary(requests)).toEqual([expected]);
    expect(sessionRefusal().expired).toBe(false);
  });

  it('without a session is only a failure: no renewal, nothing marked', async () => {
    const requests = installRecordingFetch(() => ({ status: 401 }));
    await expect(
      ApiClient.post('app2/auth/login', { username: 'a', password: 'b' }),
    ).rejects.toThrow(/401/);
    expect(summary(requests)).toEqual(['POST app2/auth/login -']);
    expect(sessionRefusal().expired).toBe(false);
  });

  describe('a renewal that hangs', () => {
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    it('is given up after 15 s as a connection failure, and the next refusal renews again', async () => {
      await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
      const renewals: string[] = [];
      vi.stubGlobal('fetch', (input: string, init: RequestInit = {}) => {
        if (!input.endsWith('users/auth/access'))
          return Promise.resolve(new Response('{}', { status: 403 }));
        renewals.push(input);
        return new Promise<Response>((_, reject) =>
          init.signal?.addEventListener('abort', () =>
            reject(new DOMException('aborted', 'AbortError')),
          ),
        );
      });
      const waiting = [failureOf(ApiClient.get('users/me')), failureOf(ApiClient.get('i'))];
      await vi.advanceTimersByTimeAsync(TOKEN_REQUEST_DEADLINE_MS - 1);
      expect(renewals).toHaveLength(1);
      expect(connection.state).toBe('reachable');
      await vi.advanceTimersByTimeAsync(1);
      for (const failure of await Promise.all(waiting)) {
        expect(failure).toBeInstanceOf(ApiError);
        expect(failure?.response).toBeUndefined();
      }
      expect(sessionRefusal().expired).toBe(false);
      expect(connection.state).toBe('unreachable');

      const next = failureOf(ApiClient.get('users/me'));
      await vi.advanceTimersByTimeAsync(TOKEN_REQUEST_DEADLINE_MS);
      await next;
      expect(renewals).toHaveLength(2);
    });
  });
});
