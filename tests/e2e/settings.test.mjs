// The settings page as a viewer uses it: the query narrows and marks the items, the password
// change against the stand-in, and preferences that outlive a restart.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';

import { signedInApp } from './lib/signedInApp.mjs';
import { clickButton, shellShown, typeInto, useUserControl } from './lib/signIn.mjs';
import { updateRequests } from './lib/update.mjs';

const ITEMS = [
  'Версия приложения',
  'Информация о подключении',
  'Смена пароля',
  'Отображение активности в Discord',
  'Использовать альтернативное подключение',
  'Пропуск моментов (опенинги/эндинги)',
  'Самостоятельная перемотка опенинга',
  'Избранная озвучка',
  'Автовоспроизведение следующей серии',
];

const openSettings = async (session) => {
  await useUserControl(session, 'Настройки');
  // The pointer leaves the rail for the page, and the rail narrows again.
  await session.hover(await session.waitForSelector('.settings-page .search_input', 15000));
  await session.waitFor(
    () => session.execute("return document.querySelector('.side-navigation').getBoundingClientRect().width < 100"),
    'the rail to narrow',
  );
};

// The titles shown, each with its marked pieces.
const shownItems = (session) =>
  session.execute(`return [...document.querySelectorAll('.settings-setting')]
    .filter((item) => !item.hidden)
    .map((item) => ({ title: item.getAttribute('aria-label'),
      marked: [...item.querySelectorAll('.queried-setting')].map((mark) => mark.textContent) }));`);

const itemText = (session, title) =>
  session.execute(
    `return document.querySelector('.settings-setting[aria-label="' + arguments[0] + '"]').innerText;`,
    [title],
  );

describe('settings page', () => {
  const journey = signedInApp({
    prepare: async (service) => {
      // An older version on the update host: no update screen.
      await service.control('PUT', 'update', { version: '0.5.2' });
      await service.control('PUT', 'connection', { country: 'RU', city: 'Казань', ip: '10.1.2.3' });
    },
  });
  let service;
  let app;
  let session;
  before(async () => {
    ({ service, app, session } = journey);
    await openSettings(session);
  });

  it('shows the version and the connection, with no update screen for an older version', async () => {
    await session.waitFor(
      async () => (await itemText(session, 'Версия приложения')).includes('0.5.3 (linux)'),
      'the version',
    );
    assert.match(await itemText(session, 'Информация о подключении'), /Местоположение: RU, Казань\s+IP: 10\.1\.2\.3/);
    assert.deepEqual(
      (await updateRequests(service)).map((r) => r.path),
      ['/update/rerod/linux/x86_64/manifest.json'],
    );
    assert.equal(await session.execute("return !!document.querySelector('.update-screen')"), false);
  });

  it('narrows the items to the query and marks it in their titles', async () => {
    const cases = [
      ['парол', [['Смена пароля', ['парол']]]],
      ['ПАРОЛ', [['Смена пароля', ['парол']]]],
      ['опен', [['Пропуск моментов (опенинги/эндинги)', ['опен']], ['Самостоятельная перемотка опенинга', ['опен']]]],
      ['подключ', [['Информация о подключении', ['подключ']], ['Использовать альтернативное подключение', ['подключ']]]],
      ['(', [['Пропуск моментов (опенинги/эндинги)', ['(']]]],
      ['нет такого', []],
    ];
    for (const [query, expected] of cases) {
      await typeInto(session, 'Поиск по параметрам', query);
      const box = await session.find('input[placeholder="Поиск по параметрам"]');
      assert.equal(await session.execute('return arguments[0].value', [{ 'element-6066-11e4-a52e-4f735466cecf': box }]), query.toLowerCase());
      const want = expected.map(([title, marked]) => ({ title, marked }));
      await session.waitFor(
        async () => JSON.stringify(await shownItems(session)) === JSON.stringify(want),
        `the items for ${query} (${JSON.stringify(await shownItems(session))})`,
      );
    }
    // Select everything in the box and delete it, as a viewer does.
    await session.type(await session.find('input[placeholder="Поиск по параметрам"]'), '\uE009a\uE000\uE003');
    await session.waitFor(async () => (await shownItems(session)).length === ITEMS.length, 'every item');
    assert.deepEqual((await shownItems(session)).map((item) => item.title), ITEMS);
  });

  it('checks a new password and changes it on the service', async () => {
    const result = () => session.execute("return document.querySelector('.settings-result')?.textContent ?? ''");
    const attempt = async (first, second) => {
      await typeInto(session, 'Введите новый пароль', first);
      await typeInto(session, 'Введите новый пароль еще раз', second);
      await clickButton(session, 'Сменить');
    };
    for (const [first, second, message] of [
      ['abc', 'abd', 'Введенные пароли не совпадают!'],
      ['abcdefg', 'abcdefg', 'Пароль слишком ненадежный!'],
      ['abcd efg', 'abcd efg', 'Пароль содержит пробелы!'],
    ]) {
      await attempt(first, second);
      await session.waitFor(async () => (await result()) === message, message);
    }
    await service.fault({ path: '/api/app2/users/update/password', status: 500, times: 1 });
    await attempt('newpass99', 'newpass99');
    await session.waitFor(async () => (await result()) === 'Ошибка смены пароля.', 'the failure');
    await attempt('newpass99', 'newpass99');
    await session.waitFor(async () => (await result()) === 'Пароль успешно изменен!', 'the success');
    const login = await fetch(`${service.base}/api/app2/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ username: 'demo', password: 'newpass99' }),
    });
    assert.equal(login.status, 200);
  });

  it('keeps the toggles and fields in local-storage.json across a restart', async () => {
    const within = (title, label) =>
      session.execute(
        `return [...document.querySelectorAll('.settings-setting[aria-label="' + arguments[0] + '"] button')]
          .find((b) => b.textContent === arguments[1]);`,
        [title, label],
      );
    await session.click(Object.values(await within('Отображение активности в Discord', 'Выключить'))[0]);
    await session.click(Object.values(await within('Использовать альтернативное подключение', 'Включить'))[0]);
    await clickButton(session, 'Все');
    // Emptying the field brings 80 back, so the viewer selects the number and types over it.
    const seconds = await session.find('input[placeholder="Введите кол-во секунд"]');
    await session.execute('arguments[0].focus(); arguments[0].select();', [
      { 'element-6066-11e4-a52e-4f735466cecf': seconds },
    ]);
    await session.type(seconds, '120');
    await typeInto(session, 'Начните писать', 'subtitles');
    await clickButton(session, 'Wakanim.Subtitles');
    const stored = {
      discord_rich_presence_disabled: 'true',
      player_alt_conn: 'true',
      skips_category: 'all',
      skipTime: '120',
      fav_trans: 'Wakanim.Subtitles',
    };
    const mirror = () => JSON.parse(readFileSync(join(app.cacheDir, 'local-storage.json'), 'utf8'));
    await session.waitFor(
      () => Object.entries(stored).every(([key, value]) => mirror()[key] === value),
      'the mirror file',
    ).catch((error) => {
      throw new Error(`${error.message}: ${JSON.stringify(mirror())}`);
    });

    ({ session } = await journey.reopen());
    await shellShown(session);
    await openSettings(session);
    assert.match(await itemText(session, 'Отображение активности в Discord'), /Текущее значение: Выключено/);
    assert.match(await itemText(session, 'Использовать альтернативное подключение'), /Текущее значение: Включено/);
    assert.match(await itemText(session, 'Пропуск моментов (опенинги/эндинги)'), /Текущее значение: Все/);
    const values = await session.execute(
      `return ['Введите кол-во секунд', 'Начните писать'].map((p) => document.querySelector('input[placeholder="' + p + '"]').value);`,
    );
    assert.deepEqual(values, ['120', 'Wakanim.Subtitles']);
  });
});
