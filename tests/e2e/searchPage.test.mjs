// The search page as a viewer types: one request 1.5 s after the last keystroke, the keyword sent
// as one value, only the newest answer shown, and the recent searches opened, reordered and removed.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';

import { clickCard, recentSearches, waitForTitlePage } from './lib/catalogue.mjs';
import { openFromRail } from './lib/pages.mjs';
import { movePointerAway } from './lib/pointer.mjs';
import { lastRequestId, requests, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

describe('search page', () => {
  const journey = signedInApp();
  let service;
  let session;
  before(() => ({ service, session } = journey));
  const cardNames = () =>
    session.execute(`return [...document.querySelectorAll('.search-page .title-card-name')].map((n) => n.textContent);`);
  const searchPage = async () => {
    await openFromRail(session, 'Поиск');
    return session.waitForSelector('.search_input', 15000);
  };
  const keywordsAfter = async (id) =>
    (await requests(service, { path: '/api/anime/search', method: 'GET', after: id })).map((entry) =>
      new URLSearchParams(entry.path.split('?')[1]).get('keyword'),
    );


  it('three quick letters send one search 1.5 s after the last, with all three', async () => {
    const box = await searchPage();
    await session.execute(`
      window.__lastInput = 0;
      document.querySelector('.search_input').addEventListener('input', () => { window.__lastInput = performance.now(); });`);
    const since = await lastRequestId(service);
    for (const letter of ['с', 'а', 'д']) await session.type(box, letter);
    await session.waitFor(async () => (await cardNames()).length > 0, 'the results');
    assert.deepEqual(await keywordsAfter(since), ['сад']);
    const delay = await session.execute(`
      const sent = performance.getEntriesByType('resource').filter((e) => e.name.includes('/anime/search?')).pop();
      return sent.startTime - window.__lastInput;`);
    assert.ok(delay >= 1450 && delay < 4000, `sent ${delay} ms after the last keystroke`);
    assert.deepEqual(await cardNames(), ['Сад медных облаков']);
  });

  it('a keyword with "&", "#" and "?" reaches the service as one value', async () => {
    const box = await session.find('.search_input');
    const since = await lastRequestId(service);
    await session.clear(box);
    await session.type(box, 'a&b #c?d');
    const [entry] = await waitForRequests(service, { path: '/api/anime/search', method: 'GET', after: since, answered: true });
    const query = new URLSearchParams(entry.path.split('?')[1]);
    assert.deepEqual([...query.keys()], ['keyword', 'limit', 'page']);
    assert.equal(query.get('keyword'), 'a&b #c?d');
  });

  it('a slow earlier search does not replace the results of a newer one', async () => {
    const box = await session.find('.search_input');
    await session.clear(box);
    await service.fault({ path: '/api/anime/search', delay_ms: 4000, times: 1 });
    const since = await lastRequestId(service);
    await session.type(box, 'са');
    await waitForRequests(service, { path: '/api/anime/search', method: 'GET', after: since });
    await session.type(box, 'д');
    await session.waitFor(async () => (await cardNames()).length === 1, 'the newer results', 15000);
    await waitForRequests(service, { path: '/api/anime/search', method: 'GET', after: since, answered: true, count: 2 });
    // Let the page take the late answer in: it has arrived once its timing entry exists.
    await session.executeAsync(`
      while (!performance.getEntriesByType('resource').some((e) => e.name.includes('keyword=%D1%81%D0%B0&'))) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));`);
    assert.deepEqual(await keywordsAfter(since), ['са', 'сад']);
    assert.deepEqual(await cardNames(), ['Сад медных облаков']);
  });

  it('a keyword nothing matches says so under the heading', async () => {
    const box = await session.find('.search_input');
    const since = await lastRequestId(service);
    await session.clear(box);
    await session.type(box, 'ъъъ');
    await waitForRequests(service, { path: '/api/anime/search', method: 'GET', after: since, answered: true });
    const empty = await session.waitForSelector('.search-page-empty', 15000);
    assert.equal(await session.text(empty), 'Ничего не найдено');
    assert.deepEqual(await cardNames(), []);
    const below = await session.execute(`
      const heading = document.querySelector('.search-page-block-title').getBoundingClientRect();
      return document.querySelector('.search-page-empty').getBoundingClientRect().top >= heading.bottom;`);
    assert.equal(below, true);
  });

  it('recent searches open their title and move to the front; the cross removes one and opens nothing', async () => {
    const openResult = async (text, titleId) => {
      const box = await searchPage();
      await session.type(box, text);
      await clickCard(session, titleId);
      await waitForTitlePage(session, titleId);
    };
    await openResult('Алые', 23);
    await openResult('Хроники стеклянного', 3);
    assert.deepEqual((await recentSearches(session)).map((entry) => entry.anime_id), [3, 23]);

    await searchPage();
    const recentTitles = () =>
      session.execute(`return [...document.querySelectorAll('.search-recent-entry')].map((e) => Number(e.dataset.titleId));`);
    assert.deepEqual(await recentTitles(), [3, 23]);
    await session.click(await session.find('.search-recent-entry[data-title-id="23"] .search-recent-open'));
    await waitForTitlePage(session, 23);
    assert.deepEqual((await recentSearches(session)).map((entry) => entry.anime_id), [23, 3]);

    await searchPage();
    assert.deepEqual(await recentTitles(), [23, 3]);
    await movePointerAway(session);
    await session.click(await session.find('.search-recent-entry[data-title-id="3"] .search-recent-remove'));
    await session.waitFor(async () => (await recentTitles()).length === 1, 'the removed entry gone');
    assert.deepEqual(await recentTitles(), [23]);
    assert.deepEqual((await recentSearches(session)).map((entry) => entry.anime_id), [23]);
    assert.equal((await session.findAll('.search_input')).length, 1, 'still on the search page');
    assert.equal((await session.findAll('[data-testid="page-transition"]')).length, 0);
  });
});
