import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { FriendsPage } from './FriendsPage';
import { SEARCH_DELAY_MS } from './useUserSearch';

const host = fakeHostForEachTest();
quietConsole();

const user = (username: string, level = 1) => ({ id: `id-${username}`, username, level });

// Service paths asked for, in order; user searches stay unanswered until `answerSearch`.
let asked: string[];
let pendingSearches: Map<string, (body: unknown) => void>;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  asked = [];
  pendingSearches = new Map();
  vi.stubGlobal('fetch', async (input: string) => {
    const path =
      decodeURIComponent(new URL(input).pathname.replace('/api/', '')) + new URL(input).search;
    asked.push(path);
    const search = path.match(/^app2\/users\/search\/(.*)$/);
    const body = search
      ? await new Promise((resolve) => pendingSearches.set(search[1], resolve))
      : path.startsWith('users/friends/my')
        ? { content: [{ target: user('sakura', 27) }], count: 1 }
        : [];
    return new Response(JSON.stringify(body), { status: 200 });
  });
});
afterEach(() => vi.useRealTimers());

const typeInBox = (text: string) =>
  act(() =>
    fireEvent.change(screen.getByLabelText('Поиск пользователей'), { target: { value: text } }),
  );
const waitOutDelay = () => act(() => vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS));
const answerSearch = (text: string, users: ReturnType<typeof user>[]) =>
  act(async () => {
    pendingSearches.get(text)!({ content: users, count: users.length });
    await vi.advanceTimersByTimeAsync(0);
  });
const rowNames = () =>
  [...document.querySelectorAll('.friends-block-name')].map((row) => row.textContent);
const searches = () => asked.filter((path) => path.startsWith('app2/'));

describe('FriendsPage user search', () => {
  it('shows only the newest search, whichever answer comes last, and caches every answer', async () => {
    renderWithProviders(<FriendsPage />);
    await typeInBox('s');
    await waitOutDelay();
    await typeInBox('sa');
    expect(screen.getByRole('progressbar')).toBeTruthy();
    await waitOutDelay();
    expect(searches()).toEqual(['app2/users/search/s', 'app2/users/search/sa']);

    await answerSearch('sa', [user('sakura', 27)]);
    expect(rowNames()).toEqual(['sakura']);
    expect(screen.queryByRole('progressbar')).toBeNull();
    await answerSearch('s', [user('sora'), user('sakura', 27), user('haru')]);
    expect(screen.getByRole('heading', { name: 'Поиск "sa":' })).toBeTruthy();
    expect(rowNames()).toEqual(['sakura']);

    await act(() => host.idle());
    const cached = (host.readFile('users.json') as { username: string }[]).map((u) => u.username);
    expect(cached.sort()).toEqual(['haru', 'sakura', 'sora']);
  });

  it('says that nobody was found only once the newest search has answered with nobody', async () => {
    renderWithProviders(<FriendsPage />);
    await typeInBox('zz');
    await waitOutDelay();
    expect(screen.queryByText('Никого не найдено')).toBeNull();
    await answerSearch('zz', []);
    expect(screen.getByText('Никого не найдено')).toBeTruthy();

    await typeInBox('zzz');
    expect(screen.queryByText('Никого не найдено')).toBeNull();
    await waitOutDelay();
    await answerSearch('zzz', [user('zzzed')]);
    expect(screen.queryByText('Никого не найдено')).toBeNull();
    expect(rowNames()).toEqual(['zzzed']);
  });

  it('empties the results on every change and sends nothing for a box emptied before the delay', async () => {
    renderWithProviders(<FriendsPage />);
    await typeInBox('ha');
    await waitOutDelay();
    await answerSearch('ha', [user('haru')]);
    expect(rowNames()).toEqual(['haru']);

    await typeInBox('har');
    expect(rowNames()).toEqual([]);
    await typeInBox('');
    await waitOutDelay();
    expect(searches()).toEqual(['app2/users/search/ha']);
    // the two lists are back, loaded afresh from their first page
    expect(asked.filter((path) => path === 'users/friends/my?size=5&page=0')).toHaveLength(2);
    expect(
      asked.filter((path) => path === 'users/friends/requests/received?size=5&page=0'),
    ).toHaveLength(2);
    expect(screen.getByRole('heading', { name: 'Друзья (1)' })).toBeTruthy();
  });
});
