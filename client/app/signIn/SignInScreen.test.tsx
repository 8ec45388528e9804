import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { installFakeHost, type FakeHost } from '../../testing/fakeHost';
import {
  installRecordingFetch,
  type FakeAnswer,
  type RecordedRequest,
} from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { SignInScreen } from './SignInScreen';

const ERROR_TEXT = 'Ошибка авторизации. Проверьте данные';
const GRANT = { accessToken: 'tok-a', refreshToken: 'tok-r' };

let host: FakeHost;
let requests: RecordedRequest[];

function setUp(
  answers: Record<string, FakeAnswer> = {},
  osType: 'linux' | 'macos' | 'windows' = 'macos',
) {
  host = installFakeHost({ osType });
  requests = installRecordingFetch((r) => answers[new URL(r.url).pathname.replace('/api/', '')]);
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const getUserInfo = vi.fn();
  renderWithProviders(<SignInScreen getUserInfo={getUserInfo} />);
  return getUserInfo;
}

afterEach(() => {
  host.uninstall();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const press = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
const valueOf = (label: string) => (screen.getByLabelText(label) as HTMLInputElement).value;
const bodies = () => requests.map((r) => [new URL(r.url).pathname, JSON.parse(String(r.body))]);
const spinnerShown = () => screen.queryByRole('progressbar') !== null;

describe('SignInScreen', () => {
  it.each([
    ['windows', 'Авторизоваться через браузер'],
    ['macos', 'Войти'],
    ['linux', 'Войти'],
  ] as const)('opens on %s with the button %s', (os, button) => {
    setUp({}, os);
    expect(screen.getByRole('button', { name: button })).toBeTruthy();
  });

  it('Escape leaves the method menu for the method it was opened from, focus back on the link', () => {
    setUp({}, 'macos');
    press('Вы также можете использовать другие методы авторизации');
    expect(document.activeElement?.textContent).toBe('через браузер');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByRole('button', { name: 'Войти' })).toBeTruthy();
    expect(document.activeElement?.textContent).toBe(
      'Вы также можете использовать другие методы авторизации',
    );
  });

  it("opens the site's sign-in page in the browser", async () => {
    setUp({}, 'windows');
    press('Авторизоваться через браузер');
    expect(host.commands).toContainEqual({
      command: 'opener.open_path',
      args: { path: 'http://127.0.0.1:8790/site/auth/goapp' },
    });
    expect(host.commands.some((c) => c.command === 'opener.open_url')).toBe(false);
    expect(requests).toEqual([]);
  });

  it('signs in with a password: stores the grant and restores the user', async () => {
    const getUserInfo = setUp({ 'app2/auth/login': { status: 200, body: GRANT } });
    type('Имя пользователя', 'demo');
    type('Пароль', 'demo12345');
    press('Войти');
    await waitFor(() => expect(getUserInfo).toHaveBeenCalledTimes(1));
    expect(bodies()).toEqual([
      ['/api/app2/auth/login', { username: 'demo', password: 'demo12345' }],
    ]);
    expect([...host.secrets.keys()]).toEqual([
      'access',
      'access.copy',
      'refresh',
      'refresh.copy',
      'refreshTime',
      'refreshTime.copy',
    ]);
    expect(spinnerShown()).toBe(false);
  });

  it('shows the error line and empties both fields when the password is refused', async () => {
    const getUserInfo = setUp({ 'app2/auth/login': { status: 401, body: { message: 'bad' } } });
    type('Имя пользователя', 'demo');
    type('Пароль', 'wrong');
    press('Войти');
    expect(await screen.findByText(ERROR_TEXT)).toBeTruthy();
    expect([valueOf('Имя пользователя'), valueOf('Пароль')]).toEqual(['', '']);
    expect(spinnerShown()).toBe(false);
    expect(getUserInfo).not.toHaveBeenCalled();
  });

  it('does nothing more for an answer without a refresh token', async () => {
    const getUserInfo = setUp({
      'app2/auth/login': { status: 200, body: { accessToken: 'tok-a' } },
    });
    press('Войти');
    await waitFor(() => expect(requests).toHaveLength(1));
    await waitFor(() => expect(spinnerShown()).toBe(false));
    expect(getUserInfo).not.toHaveBeenCalled();
    expect(host.secrets.size).toBe(0);
    expect(screen.queryByText(ERROR_TEXT)).toBeNull();
  });

  it('shares the field values between methods and keeps the error line when switching', async () => {
    setUp({ 'app2/auth/login': { status: 500 } });
    press('Войти');
    await screen.findByText(ERROR_TEXT);
    type('Имя пользователя', 'me@example.org');
    type('Пароль', '1L2R3');
    press('Вы также можете использовать другие методы авторизации');
    press('с Email');
    expect(valueOf('Email')).toBe('me@example.org');
    expect(screen.getByText(ERROR_TEXT)).toBeTruthy();
  });

  it('refuses an e-mail address without "@" without sending anything', () => {
    setUp();
    press(/другие методы/);
    press('с Email');
    type('Email', 'not-an-address');
    press('Продолжить');
    expect(screen.getByText(ERROR_TEXT)).toBeTruthy();
    expect(spinnerShown()).toBe(false);
    expect(requests).toEqual([]);
  });

  it('signs in with an e-mail code: asks for the code, then sends it cleaned', async () => {
    const getUserInfo = setUp({
      'app2/auth/login': { status: 500 },
      'app2/auth/email/send': { status: 200, body: '' },
      'app2/auth/email/login': { status: 200, body: GRANT },
    });
    press('Войти');
    await screen.findByText(ERROR_TEXT);
    press(/другие методы/);
    press('с Email');
    type('Email', 'me@example.org');
    press('Продолжить');
    await screen.findByLabelText('Код с почты');
    expect(screen.queryByText(ERROR_TEXT)).toBeNull();
    type('Код с почты', '12L34R56');
    press('Продолжить');
    await waitFor(() => expect(getUserInfo).toHaveBeenCalledTimes(1));
    expect(bodies().slice(1)).toEqual([
      [
        '/api/app2/auth/email/send',
        { redirect: 'http://127.0.0.1:8790/site/auth/email', email: 'me@example.org' },
      ],
      ['/api/app2/auth/email/login', { code: '123456' }],
    ]);
  });

  it.each([
    [
      'a refused code request empties both fields',
      { 'app2/auth/email/send': { status: 500 } },
      false,
      ['', undefined],
    ],
    [
      'a refused code keeps both fields',
      { 'app2/auth/email/send': { status: 200 }, 'app2/auth/email/login': { status: 400 } },
      true,
      ['me@example.org', '999'],
    ],
  ] as const)('%s', async (_, answers, codeStep, expected) => {
    setUp(answers);
    press(/другие методы/);
    press('с Email');
    type('Email', 'me@example.org');
    press('Продолжить');
    if (codeStep) {
      await screen.findByLabelText('Код с почты');
      type('Код с почты', '999');
      press('Продолжить');
    }
    expect(await screen.findByText(ERROR_TEXT)).toBeTruthy();
    expect(valueOf('Email')).toBe(expected[0]);
    expect(screen.queryByLabelText('Код с почты') && valueOf('Код с почты')).toBe(
      expected[1] ?? null,
    );
  });

  it('reveals the form 1.5 s after the screen appears', () => {
    vi.useFakeTimers();
    setUp();
    const form = screen.getByTestId('sign-in-form');
    act(() => vi.advanceTimersByTime(1499));
    expect(form.className).not.toContain('shown');
    act(() => vi.advanceTimersByTime(1));
    expect(form.className).toContain('shown');
  });
});
