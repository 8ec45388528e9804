import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';

import { storeGrant } from '../../core/session/sessionGrant';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { SettingsPage } from './SettingsPage';
import { SettingTitle } from './settingTitles';

const host = fakeHostForEachTest();
quietConsole();
let requests: RecordedRequest[];
let passwordStatus = 200;
beforeEach(async () => {
  window.localStorage.clear();
  passwordStatus = 200;
  requests = installRecordingFetch((request) =>
    request.url.endsWith('app2/users/update/password') ? { status: passwordStatus } : undefined,
  );
  await storeGrant('tok-a', 'tok-r');
});

const ALL = Object.values(SettingTitle);
const shownTitles = () =>
  [...document.querySelectorAll<HTMLElement>('.settings-setting')]
    .filter((item) => !item.hidden)
    .map((item) => item.getAttribute('aria-label'));
const searchBox = () => screen.getByPlaceholderText<HTMLInputElement>('Поиск по параметрам');
const item = (title: string) => screen.getByRole('region', { name: title });
const type = (element: HTMLElement, value: string) =>
  fireEvent.change(element, { target: { value } });

describe('SettingsPage', () => {
  it.each([
    ['парол', [SettingTitle.password], ['парол']],
    ['ПАРОЛ', [SettingTitle.password], ['парол']],
    ['опен', [SettingTitle.skips, SettingTitle.skipTime], ['опен', 'опен']],
    ['подключ', [SettingTitle.connection, SettingTitle.altConnection], ['подключ', 'подключ']],
    ['(', [SettingTitle.skips], ['(']],
    ['нет такого', [], []],
    ['', ALL, []],
  ])('the query %s shows %j and marks %j', async (typed, titles, marked) => {
    renderWithProviders(<SettingsPage />);
    type(searchBox(), typed);
    expect(searchBox().value).toBe(typed.toLowerCase());
    expect(shownTitles()).toEqual(titles);
    expect(screen.queryByText('Нет подходящих настроек') !== null).toBe(titles.length === 0);
    await waitFor(() =>
      expect(
        [...document.querySelectorAll('.settings-setting:not([hidden]) .queried-setting')].map(
          (mark) => mark.textContent,
        ),
      ).toEqual(marked),
    );
  });

  it('checks a new password in order and tells the two outcomes', async () => {
    renderWithProviders(<SettingsPage />);
    const [first, second] = [
      screen.getByPlaceholderText('Введите новый пароль'),
      screen.getByPlaceholderText('Введите новый пароль еще раз'),
    ];
    const tryPassword = async (a: string, b: string) => {
      type(first, a);
      type(second, b);
      fireEvent.click(screen.getByRole('button', { name: 'Сменить' }));
      await act(() => Promise.resolve());
    };
    const result = () => document.querySelector('.settings-result')?.textContent;
    await tryPassword('abc', 'abd');
    expect(result()).toBe('Введенные пароли не совпадают!');
    await tryPassword('abcdefg', 'abcdefg');
    expect(result()).toBe('Пароль слишком ненадежный!');
    await tryPassword('abcd efg', 'abcd efg');
    expect(result()).toBe('Пароль содержит пробелы!');
    expect(requests).toEqual([]);

    passwordStatus = 500;
    await tryPassword('abcdefgh', 'abcdefgh');
    await waitFor(() => expect(result()).toBe('Ошибка смены пароля.'));
    expect((first as HTMLInputElement).value).toBe('abcdefgh');

    passwordStatus = 200;
    await tryPassword('новыйпароль', 'новыйпароль');
    await waitFor(() => expect(result()).toBe('Пароль успешно изменен!'));
    expect((first as HTMLInputElement).value).toBe('');
    expect((second as HTMLInputElement).value).toBe('');
    const sent = requests.filter((r) => r.url.endsWith('app2/users/update/password'));
    expect(sent.map((r) => [r.method, JSON.parse(String(r.body))])).toEqual([
      ['POST', { password: 'abcdefgh' }],
      ['POST', { password: 'новыйпароль' }],
    ]);
  });

  it('toggles go by length and store at once', async () => {
    window.localStorage.setItem('discord_rich_presence_disabled', 'x');
    window.localStorage.setItem('player_alt_conn', 'on');
    window.localStorage.setItem('skips_category', 'odd');
    renderWithProviders(<SettingsPage />);
    const discord = item(SettingTitle.discord);
    expect(discord.textContent).toContain('Текущее значение: Включено');
    fireEvent.click(screen.getAllByRole('button', { name: 'Выключить' })[0]);
    expect(window.localStorage.getItem('discord_rich_presence_disabled')).toBe('true');
    expect(discord.textContent).toContain('Текущее значение: Выключено');

    const alt = item(SettingTitle.altConnection);
    expect(alt.textContent).toContain('Текущее значение: Включено');
    fireEvent.click(alt.querySelector('button')!);
    expect(window.localStorage.getItem('player_alt_conn')).toBe('');
    expect(alt.textContent).toContain('Текущее значение: Выключено');

    const skips = item(SettingTitle.skips);
    expect(skips.querySelector('.value-block')?.textContent).toBe('Текущее значение: ');
    fireEvent.click(screen.getByRole('button', { name: 'Все' }));
    expect(window.localStorage.getItem('skips_category')).toBe('all');
    expect(skips.querySelector('.value-block')?.textContent).toBe('Текущее значение: Все');
    // on while never set; off stores "true"
    const autoplay = item(SettingTitle.nextEpisodeAutoplay);
    expect(autoplay.textContent).toContain('Текущее значение: Включено');
    fireEvent.click(autoplay.querySelector('button')!);
    expect(window.localStorage.getItem('next_episode_autoplay_disabled')).toBe('true');
    expect(autoplay.textContent).toContain('Текущее значение: Выключено');
    await waitFor(() =>
      expect(host.readFile('local-storage.json')).toMatchObject({
        next_episode_autoplay_disabled: 'true',
        discord_rich_presence_disabled: 'true',
        player_alt_conn: '',
        skips_category: 'all',
      }),
    );
  });

  it('stores the skip length unchecked and shows 80 when the field comes to 0', () => {
    window.localStorage.setItem('skipTime', '500');
    renderWithProviders(<SettingsPage />);
    const field = screen.getByPlaceholderText<HTMLInputElement>('Введите кол-во секунд');
    expect(field.value).toBe('80');
    type(field, '95');
    expect(window.localStorage.getItem('skipTime')).toBe('95');
    type(field, '');
    expect(window.localStorage.getItem('skipTime')).toBe('0');
    expect(field.value).toBe('80');
  });

  it('stores the favourite voice-over keystroke by keystroke and offers three names', () => {
    renderWithProviders(<SettingsPage />);
    const field = screen.getByPlaceholderText<HTMLInputElement>('Начните писать');
    const suggestions = () =>
      [...item(SettingTitle.favouriteVoice).querySelectorAll('button')].map((b) => b.textContent);
    type(field, 'ani');
    expect(window.localStorage.getItem('fav_trans')).toBe('ani');
    expect(suggestions()).toEqual(['AniDUB', 'AniLibria', 'AniStar']);
    type(field, 'subtitles');
    expect(suggestions()).toEqual([
      'Crunchyroll.Subtitles',
      'FSG YakuSub Studio.Subtitles',
      'Wakanim.Subtitles',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Wakanim.Subtitles' }));
    expect(field.value).toBe('Wakanim.Subtitles');
    expect(window.localStorage.getItem('fav_trans')).toBe('Wakanim.Subtitles');
    type(field, '');
    expect(suggestions()).toEqual([]);
    // A new query reloads the emptied field from the stored favourite ("" now).
    window.localStorage.setItem('fav_trans', 'AniDUB');
    type(searchBox(), 'изб');
    expect(field.value).toBe('AniDUB');
  });

  it('keeps what hidden items hold and asks the version again when its item comes back', async () => {
    let versionAnswers = 0;
    const original = window.kivoraHost!.invoke;
    window.kivoraHost!.invoke = (command: string, args?: Record<string, unknown>) => {
      if (command !== 'app.version') return original(command, args);
      versionAnswers += 1;
      return versionAnswers === 1 ? Promise.resolve('0.5.3') : Promise.reject(new Error('no'));
    };
    renderWithProviders(<SettingsPage />, {
      internetInfo: { country: 'RU', city: 'Казань', ip: '10.0.0.7' },
    });
    await waitFor(() => expect(item(SettingTitle.version).textContent).toContain('0.5.3 (linux)'));
    expect(item(SettingTitle.connection).textContent).toBe(
      'Информация о подключенииМестоположение: RU, КазаньIP: 10.0.0.7',
    );

    type(screen.getByPlaceholderText('Введите новый пароль'), 'секрет');
    type(searchBox(), 'избр');
    expect(shownTitles()).toEqual([SettingTitle.favouriteVoice]);
    type(searchBox(), '');
    expect((screen.getByPlaceholderText('Введите новый пароль') as HTMLInputElement).value).toBe(
      'секрет',
    );
    await waitFor(() => expect(item(SettingTitle.version).textContent).toContain('error (linux)'));
    expect(versionAnswers).toBe(2);
  });
});
