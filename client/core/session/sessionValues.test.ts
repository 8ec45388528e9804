import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { clearSession, storeGrant } from './sessionGrant';
import { readSessionValue, readUnexpiredSessionValue, storeSessionValue } from './sessionValues';

describe('session values', () => {
  const host = fakeHostForEachTest();
  beforeEach(() => {
    window.localStorage.clear();
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('keeps the value with its expiry time and, once expired, reads the copy', async () => {
    vi.useFakeTimers({ now: 1_000_000, toFake: ['Date'] });
    await storeSessionValue('access', 'token-a', 43200);
    expect(JSON.parse(host.secrets.get('access')!)).toEqual({ value: 'token-a', expiresAt: 1_000_000 + 43200_000 });
    expect(await readUnexpiredSessionValue('access')).toBe('token-a');

    vi.setSystemTime(1_000_000 + 43200_000);
    expect(await readUnexpiredSessionValue('access')).toBeUndefined();
    expect(await readSessionValue('access')).toBe('token-a');
  });

  it('stores a grant in the order access, refresh, refresh time, and never in the preferences', async () => {
    await storeGrant('token-a', 'token-r');
    const writes = host.commands.filter((c) => c.command === 'session.set').map((c) => c.args.name);
    expect(writes).toEqual(['access', 'access.copy', 'refresh', 'refresh.copy', 'refreshTime', 'refreshTime.copy']);
    expect(await readSessionValue('refresh')).toBe('token-r');
    expect(window.localStorage.length).toBe(0);
    expect(host.commands.some((c) => c.command === 'write_json')).toBe(false);
  });

  it('deletes every value and its copy at sign-out', async () => {
    await storeGrant('token-a', 'token-r');
    await clearSession();
    expect(host.secrets.size).toBe(0);
    for (const name of ['access', 'refresh', 'refreshTime'] as const) {
      expect(await readSessionValue(name)).toBeUndefined();
    }
  });

  it('reads no session when the host cannot answer, and logs no value', async () => {
    await storeGrant('token-a', 'token-r');
    host.uninstall();
    expect(await readSessionValue('refresh')).toBeUndefined();
    expect(JSON.stringify(vi.mocked(console.error).mock.calls)).not.toContain('token-');
  });
});
