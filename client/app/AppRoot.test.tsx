import { fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';

import { storeGrant } from '../core/session/sessionGrant';
import { fakeHostForEachTest } from '../testing/fakeHostForEachTest';
import { quietConsole } from '../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../testing/recordingFetch';
import { renderWithProviders } from '../testing/renderWithProviders';
import { AppRoot } from './AppRoot';

const user = { id: 'u-1', username: 'demo', level: 7 };

const host = fakeHostForEachTest();
quietConsole();
let requests: RecordedRequest[];
beforeEach(() => {
  requests = installRecordingFetch();
});

const railShown = () => screen.queryByRole('navigation') !== null;
const titleBarShown = () => screen.queryByRole('banner') !== null;

describe('AppRoot', () => {
  it('starts without a session on the sign-in screen, sending no request', async () => {
    renderWithProviders(<AppRoot />);
    expect(screen.getByRole('button', { name: 'Войти' })).toBeTruthy();
    expect(railShown()).toBe(false);
    expect(titleBarShown()).toBe(true);
    await waitFor(() => expect(host.commands.some((c) => c.command === 'session.get')).toBe(true));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(requests).toEqual([]);
    // the deep links, and the window's state: for the full-screen flag and the title bar's maximise button
    expect(host.listenedEvents().sort()).toEqual([
      'deep-link',
      'deep-link://new-url',
      'window://state',
      'window://state',
    ]);
  });

  it('starts with a session and a cached user straight into the shell', async () => {
    await storeGrant('tok-a', 'tok-r');
    host.files.set('userinfo.json', JSON.stringify(user));
    renderWithProviders(<AppRoot />);
    expect(await screen.findByText('7 уровень')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Войти' })).toBeNull();
  });

  it.each([
    ['index', false, true, true],
    ['player', false, false, true],
    ['player-kodik', false, true, true],
    ['loading', false, true, true],
    ['player', true, false, false],
  ])(
    'on page %s with full screen %s shows the rail: %s, the title bar: %s',
    (page, fullscreen, rail, titleBar) => {
      renderWithProviders(<AppRoot />, {
        userInfo: user,
        currentPage: page,
        currentPageLoading: 'player',
        fullscreen,
      });
      expect(railShown()).toBe(rail);
      expect(titleBarShown()).toBe(titleBar);
      expect(screen.getByRole('main')).toBeTruthy();
    },
  );

  it('signs out through the exit control: the session is deleted and the page state kept', async () => {
    await storeGrant('tok-a', 'tok-r');
    const { store } = renderWithProviders(<AppRoot />, { userInfo: user, currentPage: 'friends' });
    fireEvent.click(screen.getByRole('button', { name: 'Выйти' }));
    expect(await screen.findByRole('button', { name: 'Войти' })).toBeTruthy();
    expect(host.secrets.size).toBe(0);
    expect(store.getState().common.common.currentPage).toBe('friends');
  });
});

describe('SideNavigation', () => {
  it('marks the current page, changes pages and widens under the pointer', () => {
    const { store } = renderWithProviders(<AppRoot />, { userInfo: user, currentPage: 'my' });
    expect(screen.getByRole('button', { current: 'page' }).textContent).toContain('Библиотека');
    fireEvent.click(screen.getByRole('button', { name: /Друзья/ }));
    expect(store.getState().common.common).toMatchObject({
      currentPage: 'loading',
      currentPageLoading: 'friends',
    });
    expect(screen.queryByRole('button', { current: 'page' })).toBeNull();

    const rail = screen.getByRole('navigation');
    fireEvent.mouseEnter(rail);
    expect(rail.className).toContain('expanded');
    fireEvent.mouseLeave(rail);
    expect(rail.className).not.toContain('expanded');
  });

  it.each([
    ['the user block', /^Профиль/, 'profile'],
    ['the settings control', 'Настройки', 'settings'],
  ])('%s opens its page for the signed-in user', (_, label, page) => {
    const { store } = renderWithProviders(<AppRoot />, { userInfo: user });
    fireEvent.click(screen.getByRole('button', { name: label }));
    expect(store.getState().common.common).toMatchObject({
      pageProps: { username: 'demo' },
      currentPageLoading: page,
    });
  });

  it('shows the avatar from the media host', () => {
    const { container } = renderWithProviders(<AppRoot />, {
      userInfo: { ...user, username: 'a b' },
    });
    expect(container.querySelector('img')?.getAttribute('src')).toBe(
      'http://127.0.0.1:8790/media/user/a%20b/60',
    );
  });
});

describe('TitleBar', () => {
  it.each([
    ['Свернуть', 'window.minimize'],
    ['Развернуть', 'window.toggle_maximize'],
    ['Закрыть', 'window.close'],
  ])('%s calls %s', (label, command) => {
    renderWithProviders(<AppRoot />);
    fireEvent.click(screen.getByRole('button', { name: label }));
    expect(host.commands.map((c) => c.command)).toContain(command);
  });

  it('goes home with the page properties cleared, and moves the window from its surface only', () => {
    const { store } = renderWithProviders(<AppRoot />, {
      userInfo: user,
      currentPage: 'anime',
      pageProps: { id: 3 },
    });
    const bar = screen.getByRole('banner');
    fireEvent.click(bar.querySelector('button')!);
    expect(store.getState().common.common).toMatchObject({
      currentPageLoading: 'index',
      pageProps: undefined,
    });
    expect(bar.hasAttribute('data-kivora-drag-region')).toBe(true);
    expect(bar.querySelectorAll('button[data-kivora-drag-region]')).toHaveLength(0);
  });
});
