// The title page as a viewer reaches it from the home page and the search page: the poster's tint,
// the recent search a card's picture records, the resume button, the restriction notice, and a
// late answer for a title the viewer has already left.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';

import { clickCard, homeLists, recentSearches, setWindowWidth, waitForTitlePage } from './lib/catalogue.mjs';
import { pressKey } from './lib/keyboard.mjs';
import { openFromRail } from './lib/pages.mjs';
import { waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { clickButton, signInAs, useUserControl } from './lib/signIn.mjs';

const BLACK_TINT = 'linear-gradient(rgb(0, 0, 0), rgb(0, 0, 0))';
const NOTICE = 'Данное аниме недоступно для просмотра в России и странах СНГ';

describe('title page', () => {
  const journey = signedInApp({ prepare: (service) => service.control('PUT', 'connection', { country: 'kz' }) });
  let service;
  let app;
  let session;
  const homeShown = async () => {
    await clickButton(session, 'Главная');
    await session.waitFor(async () => {
      const lists = await homeLists(session);
      return lists.length === 4 && lists.every((list) => list.names.length > 0);
    }, 'the home lists', 15000);
  };
  const tinted = (page) => page.tint !== BLACK_TINT;

  before(async () => {
    ({ service, app, session } = journey);
    await homeShown();
  });

  it("a card's picture opens the title tinted by its poster and records a recent search", async () => {
    const [title8] = await (await fetch(`${service.base}/api/anime/ids?ids=8`)).json();
    await clickCard(session, 8);
    const first = await waitForTitlePage(session, 8, tinted, 'title 8 tinted by its poster');
    assert.equal(first.name, title8.titles.russian);
    assert.deepEqual((await recentSearches(session))[0], { anime_id: 8, title: title8.titles.russian, pic: title8.poster });

    await homeShown();
    await clickCard(session, 32, 'info');
    const second = await waitForTitlePage(session, 32, tinted, 'title 32 tinted by its poster');
    assert.notEqual(second.tint, first.tint, 'posters of other colours tint the page otherwise');
    assert.equal((await recentSearches(session))[0].anime_id, 8, 'the info area records no recent search');
  });

  it('the watch button shows the saved position and opens the player', async () => {
    await homeShown();
    await clickCard(session, 2);
    await waitForTitlePage(session, 2, (page) => page.buttons[0] === '1 эп. (00:05)', 'the saved position');
    const page = await waitForTitlePage(session, 2, (shown) => shown.episodes.length > 0, 'the episodes');
    assert.match(page.episodes[0], /^1\s*1 эпизод\s*\d+ озвучек$/);
    await clickButton(session, '1 эп. (00:05)');
    await session.waitFor(
      async () => (await session.findAll('.side-navigation')).length === 0 && !(await session.findAll('.immersive-list-anime-page')).length,
      'the player page',
      15000,
    );
  });

  it('a late answer for a title the viewer left does not replace the title opened next', async () => {
    await homeShown();
    await service.fault({ path: '/api/anime/ids', delay_ms: 5000, times: 1 });
    await clickCard(session, 8);
    await waitForTitlePage(session, 8);
    await homeShown();
    await clickCard(session, 32);
    await waitForTitlePage(session, 32);
    await waitForRequests(service, { path: '/api/anime/ids?ids=8', answered: true, count: 2 });
    // The answer for title 8 is stored in the titles cache right after it is judged.
    await session.waitFor(() => {
      const cache = JSON.parse(readFileSync(join(app.cacheDir, 'animes.json'), 'utf8'));
      return cache[cache.length - 1].id === 8;
    }, 'the late answer in the titles cache', 15000);
    const page = await waitForTitlePage(session, 32);
    assert.equal(page.id, 32);
  });

  it('a banned title shows the notice in a restricted country and the buttons elsewhere', async () => {
    const openFromSearch = async (text, titleId) => {
      await openFromRail(session, 'Поиск');
      const box = await session.waitForSelector('.search_input', 15000);
      if (text) {
        await session.type(box, text);
        await clickCard(session, titleId);
      } else {
        await session.click(await session.waitForSelector(`.search-recent-entry[data-title-id="${titleId}"] .search-recent-open`));
      }
    };
    await openFromSearch('Сорок девятый', 12);
    const restricted = await waitForTitlePage(session, 12, (page) => page.buttons.length > 0);
    assert.deepEqual(restricted.buttons, [NOTICE]);
    assert.ok((await waitForTitlePage(session, 12, (page) => page.episodes.length > 0)).episodes.length > 0);

    await service.control('PUT', 'connection', { country: 'FI' });
    await useUserControl(session, 'Выйти');
    await signInAs(session);
    await openFromSearch('', 12);
    const offered = await waitForTitlePage(session, 12, (page) => page.buttons.length > 0 && page.buttons[0] !== NOTICE);
    assert.deepEqual(offered.buttons, ['Смотреть', 'Открыть на сайте']);
  });

  it('a 100-character name stays inside a 1024 px window; Escape closes the full view of the poster', async () => {
    await setWindowWidth(session, 1024, 650);
    await homeShown();
    const [title] = await (await fetch(`${service.base}/api/anime/ids?ids=8`)).json();
    const name = 'Невероятно длинное название тайтла, '.repeat(3).slice(0, 100);
    assert.equal(name.length, 100);
    await service.fault({
      method: 'GET',
      path: '/api/anime/ids',
      times: 1,
      body: JSON.stringify([{ ...title, titles: { ...title.titles, russian: name } }]),
    });
    await clickCard(session, 8);
    await waitForTitlePage(session, 8, (page) => page.name === name, 'the long name');
    const inside = await session.execute(`
      const page = document.querySelector('.immersive-list-anime-page');
      const right = (selector) => page.querySelector(selector).getBoundingClientRect().right;
      return { name: right('.immersive-list-anime-name'), buttons: right('.immersive-list-anime-buttons'),
        window: innerWidth, sideways: page.scrollWidth - page.clientWidth };`);
    assert.ok(inside.name <= inside.window && inside.buttons <= inside.window, JSON.stringify(inside));
    assert.equal(inside.sideways, 0, 'nothing reaches past the page sideways');

    await session.click(await session.find('.immersive-list-anime-poster'));
    await session.waitForSelector('.immersive-list-poster-full-view.shown');
    await pressKey(session, 'Escape');
    await session.waitFor(
      () => session.execute('return !document.querySelector(".immersive-list-poster-full-view.shown")'),
      'the full view closed',
    );
  });
});
