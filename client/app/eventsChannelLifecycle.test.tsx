import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { pageScreens } from './pageRegistry';
import { storeGrant } from '../core/session/sessionGrant';
import { AppRoot } from './AppRoot';
import { fakeHostForEachTest } from '../testing/fakeHostForEachTest';
import { installRecordingFetch } from '../testing/recordingFetch';
import { quietConsole } from '../testing/quietConsole';
import { renderWithProviders } from '../testing/renderWithProviders';
import { useWsRef } from '../core/events/EventsChannelContext';
import { installFakeWebSocketService, type FakeWebSocketService } from '../testing/fakeWebSocketService';

const users: Record<string, { id: string; username: string; level: number }> = {
  'Bearer tok-a': { id: 'u-a', username: 'alice', level: 3 },
  'Bearer tok-b': { id: 'u-b', username: 'boris', level: 9 },
};

// A screen that sends watch data the way the player does: through the holder it is given.
function WatchingScreen() {
  const wsRef = useWsRef();
  return (
    <button type="button" onClick={() => void wsRef.current?.send('watch data')}>
      Отправить
    </button>
  );
}

// The player page replaced by a screen that only sends watch data.
const pages = { ...pageScreens, 'player-kodik': WatchingScreen };

const host = fakeHostForEachTest();
quietConsole();
let ws: FakeWebSocketService;
beforeEach(() => {
  ws = installFakeWebSocketService(host);
  installRecordingFetch((request) =>
    request.url.endsWith('users/me')
      ? { status: 200, body: users[request.headers.authorization] }
      : undefined,
  );
});
afterEach(() => {
  vi.useRealTimers();
});

const settle = () => act(() => new Promise((resolve) => setImmediate(resolve)));
const sendWatchData = async () => {
  fireEvent.click(await screen.findByRole('button', { name: 'Отправить' }));
  await settle();
};

describe('events channel of the signed-in user', () => {
  it('is not opened while no user is known', async () => {
    renderWithProviders(<AppRoot pages={pages} />);
    await waitFor(() => expect(host.commands.some((c) => c.command === 'session.get')).toBe(true));
    await settle();
    expect(ws.connects).toEqual([]);
  });

  it('keeps one open connection when the root’s effects run twice', async () => {
    await storeGrant('tok-a', 'ref-a');
    renderWithProviders(<AppRoot pages={pages} />, { userInfo: users['Bearer tok-a'] }, { wrapper: StrictMode });
    await waitFor(() => expect(ws.connects.length).toBeGreaterThan(0));
    await settle();
    await settle();
    expect(ws.connects.length - ws.disconnects.length).toBe(1);
    expect(ws.tokens().every((token) => token === 'Bearer tok-a')).toBe(true);
  });

  it('closes at sign-out and carries the next user’s watch data under that user’s token', async () => {
    await storeGrant('tok-a', 'ref-a');
    host.files.set('userinfo.json', JSON.stringify(users['Bearer tok-a']));
    renderWithProviders(<AppRoot pages={pages} />, { currentPage: 'player-kodik' });

    await waitFor(() => expect(ws.tokens()).toEqual(['Bearer tok-a']));
    await sendWatchData();
    expect(ws.sent.map((s) => s.id)).toEqual([1]);

    fireEvent.click(screen.getByRole('button', { name: 'Выйти' }));
    await screen.findByRole('button', { name: 'Войти' });
    await settle();
    expect(ws.disconnects).toEqual([1]);

    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    ws.deliver(1, 'WebSocket error: the connection closed without a closing handshake');
    vi.advanceTimersByTime(10000);
    await settle();
    vi.useRealTimers();
    expect(ws.connects).toHaveLength(1);

    // The next user signs in while the previous user's record is still cached.
    host.emit('deep-link', 'zelt://auth?access=tok-b&refresh=ref-b');
    await screen.findByText('9 уровень');
    await waitFor(() => expect(ws.connects.length).toBeGreaterThan(1));
    await settle();
    expect(
      ws
        .tokens()
        .slice(1)
        .every((token) => token === 'Bearer tok-b'),
    ).toBe(true);
    const openIds = ws.connects.map((_, i) => i + 1).filter((id) => !ws.disconnects.includes(id));
    expect(openIds).toHaveLength(1);

    await sendWatchData();
    expect(ws.sent.map((s) => s.id)).toEqual([1, openIds[0]]);
  });
});
