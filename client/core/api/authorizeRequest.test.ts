import { beforeEach, describe, expect, it, vi } from 'vitest';

import { sessionRefusal } from '../session/sessionRefusal';
import { storeSessionValue, readSessionValue } from '../session/sessionValues';
import { fakeHostForEachTest } from '../testing/fakeHostForEachTest';
import { installRecordingFetch, type FakeAnswer, type RecordedRequest } from '../testing/recordingFetch';
import { ApiClient } from './apiClient';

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
  if (request.url.endsWith('users/auth/access')) return { status: 201, body: { accessToken: 'renewed-access' } };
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
      ['POST users/auth/refresh -', 'POST users/auth/access -', 'GET users/me Bearer renewed-access'],
    ],
    [
      'a refresh token kept only as its copy still renews',
      { access: 'absent', refresh: 'expired', refreshTime: 'live' },
      ['POST users/auth/access -', 'GET users/me Bearer renewed-access'],
    ],
    ['no session sends no token and no token request', { access: 'absent', refresh: 'absent', refreshTime: 'absent' }, ['GET users/me -']],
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
    const requests = installRecordingFetch((r) => (r.url.endsWith('users/auth/refresh') ? answer : undefined));
    await ApiClient.get('users/me');
    expect(summary(requests)).toEqual(['POST users/auth/refresh -', 'GET users/me Bearer old-access']);
    expect(host.secrets).toEqual(before);
    expect(JSON.stringify(vi.mocked(console.error).mock.calls)).not.toMatch(/old-refresh|old-access/);
  });

  it('lets concurrent requests share one token request', async () => {
    await seedSession({ access: 'expired', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch(tokenService);
    await Promise.all([ApiClient.get('users/me'), ApiClient.get('i'), ApiClient.get('anime/ids?ids=1')]);
    expect(requests.filter((r) => r.url.includes('users/auth/'))).toHaveLength(1);
    expect(requests.filter((r) => !r.url.includes('users/auth/')).map((r) => r.headers.authorization)).toEqual([
      'Bearer renewed-access',
      'Bearer renewed-access',
      'Bearer renewed-access',
    ]);
  });

  it.each<[string, FakeAnswer]>([
    ['is refused', { status: 401 }],
    ['gets no answer', 'no answer'],
  ])('sends the stored access token when it has expired and its renewal %s', async (_, renewal) => {
    await seedSession({ access: 'expired', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch((r) => (r.url.endsWith('users/auth/access') ? renewal : undefined));
    await ApiClient.get('users/me');
    expect(summary(requests)).toEqual(['POST users/auth/access -', 'GET users/me Bearer old-access']);
  });
});

describe('a request the service refuses', () => {
  const refusing =
    (renewal: FakeAnswer) =>
    (request: RecordedRequest): FakeAnswer | undefined => {
      if (request.url.endsWith('users/auth/access')) return renewal;
      return request.headers.authorization === 'Bearer renewed-access' ? undefined : { status: 403 };
    };

  it.each<[string, FakeAnswer, string[], boolean, boolean]>([
    [
      'renews the access token and is sent once more with it',
      { status: 201, body: { accessToken: 'renewed-access' } },
      ['GET users/me Bearer old-access', 'POST users/auth/access -', 'GET users/me Bearer renewed-access'],
      true,
      false,
    ],
    [
      'marks the session expired when the renewal is refused too',
      { status: 403 },
      ['GET users/me Bearer old-access', 'POST users/auth/access -'],
      false,
      true,
    ],
    [
      'marks the session expired when the renewal gets no answer',
      'no answer',
      ['GET users/me Bearer old-access', 'POST users/auth/access -'],
      false,
      true,
    ],
  ])('%s', async (_, renewal, expected, succeeds, expired) => {
    await seedSession({ access: 'live', refresh: 'live', refreshTime: 'live' });
    const requests = installRecordingFetch(refusing(renewal));
    const outcome = await ApiClient.get('users/me').then(
      () => true,
      () => false,
    );
    expect(summary(requests)).toEqual(expected);
    expect(outcome).toBe(succeeds);
    expect(sessionRefusal().expired).toBe(expired);
  });

  it('without a session is only a failure: no renewal, nothing marked', async () => {
    const requests = installRecordingFetch(() => ({ status: 401 }));
    await expect(ApiClient.post('app2/auth/login', { username: 'a', password: 'b' })).rejects.toThrow(/401/);
    expect(summary(requests)).toEqual(['POST app2/auth/login -']);
    expect(sessionRefusal().expired).toBe(false);
  });
});
