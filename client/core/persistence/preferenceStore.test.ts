import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installFakeHost, type FakeHost } from '../../testing/fakeHost';
import { quietConsole } from '../../testing/quietConsole';
import { getPreference, restorePreferences, setPreference } from './preferenceStore';

describe('preference store', () => {
  let host: FakeHost;
  quietConsole();
  beforeEach(() => {
    window.localStorage.clear();
  });
  afterEach(() => {
    host.uninstall();
  });

  it('ends with the latest complete set even when an earlier write is slower', async () => {
    // The first write takes longest; were writes not applied in order, it would land last.
    host = installFakeHost({ writeDelay: (call) => (call === 0 ? 30 : call === 1 ? 10 : 0) });
    setPreference('volume', '40');
    setPreference('fav_trans', 'AniDUB');
    setPreference('volume', '55');
    await vi.waitFor(() => expect(host.commands.filter((c) => c.command === 'write_json')).toHaveLength(3));
    await host.idle();
    expect(host.readFile('local-storage.json')).toEqual({ volume: '55', fav_trans: 'AniDUB' });
    const written = host.commands
      .filter((c) => c.command === 'write_json')
      .map((c) => JSON.parse(String(c.args.data)));
    expect(written).toEqual([
      { volume: '40' },
      { volume: '40', fav_trans: 'AniDUB' },
      { volume: '55', fav_trans: 'AniDUB' },
    ]);
  });

  it('restores the mirror into the store, keeping other keys, without rewriting the mirror', async () => {
    host = installFakeHost();
    window.localStorage.setItem('volume', '10');
    window.localStorage.setItem('skipTime', '90');
    host.files.set('local-storage.json', JSON.stringify({ volume: '75', fav_trans: 'AniDUB' }));
    await restorePreferences();
    expect([getPreference('volume'), getPreference('fav_trans'), getPreference('skipTime')]).toEqual([
      '75',
      'AniDUB',
      '90',
    ]);
    expect(host.commands.some((c) => c.command === 'write_json')).toBe(false);
  });

  it.each([
    ['missing', undefined],
    ['corrupt', '{"volume":'],
    ['not a record', '["volume"]'],
  ])('changes nothing when the mirror is %s', async (_, content) => {
    host = installFakeHost();
    window.localStorage.setItem('volume', '10');
    if (content !== undefined) host.files.set('local-storage.json', content);
    await restorePreferences();
    expect(window.localStorage.length).toBe(1);
    expect(getPreference('volume')).toBe('10');
    expect(console.error).toHaveBeenCalled();
  });
});
