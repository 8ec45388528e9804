// The window while the service goes away and comes back: the notice below the title bar, pictures
// that keep a placeholder instead of a broken sign, pages and the player that ask again by
// themselves, and a session the service refuses.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';

import { buildDir } from './lib/app.mjs';
import { clickCard, homeLists, waitForTitlePage } from './lib/catalogue.mjs';
import { openFromRail, openOwnProfile } from './lib/pages.mjs';
import { goHome, openTitle, playsPast } from './lib/player.mjs';
import { waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const OFFLINE = 'Нет соединения с сервером — повторяем попытку…';
const RESTORED = 'Соединение восстановлено';

// The visible pictures: how many, how many still loading, and those whose load failed (a failed
// <img> is complete with no natural size: the broken-image sign). A picture whose failure its
// component has not handled yet (still marked as loading) counts as loading.
const pictures = (session) =>
  session.execute(`
    const visible = [...document.images].filter((image) => {
      const box = image.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(image).visibility !== 'hidden';
    });
    const failed = (image) => image.complete && image.naturalWidth === 0;
    const unhandled = (image) => failed(image) && image.dataset.picture === 'loading';
    return {
      count: visible.length,
      loading: visible.filter((image) => !image.complete || unhandled(image)).length,
      broken: visible.filter((image) => failed(image) && !unhandled(image)).map((image) => image.src),
    };`);

// Waits until every visible picture has settled, then expects none of them broken.
async function expectNoBrokenPictures(session, where) {
  const settled = await session.waitFor(async () => {
    const state = await pictures(session);
    return state.count > 0 && state.loading === 0 ? state : null;
  }, `the pictures of ${where} settled`, 20000);
  assert.deepEqual(settled.broken, [], `broken pictures on ${where}`);
}

const noticeTexts = (session) =>
  session.execute(`return [...document.querySelectorAll('.status-notice')].map((n) => n.firstChild.textContent.trim());`);

const waitForNotice = (session, text, timeout) =>
  session.waitFor(async () => (await noticeTexts(session)).includes(text), `the notice "${text}"`, timeout);

async function saveScreenshot(session, name) {
  writeFileSync(join(buildDir, name), Buffer.from(await session.screenshot(), 'base64'));
}

describe('when the service goes away', () => {
  const journey = signedInApp();
  let service;
  let session;
  before(() => ({ service, session } = journey));

  const cardsShown = async () => (await homeLists(session)).every((list) => list.names.length > 0);

  it('home: the notice comes within 5 s, pictures keep placeholders, and the lists come back by themselves', async () => {
    await session.waitFor(cardsShown, 'the home cards', 20000);
    await service.pause();
    await waitForNotice(session, OFFLINE, 5000);
    const layout = await session.execute(`
      const notice = document.querySelector('.status-notice').getBoundingClientRect();
      return { noticeTop: notice.top, frameTop: document.querySelector('.page-frame').getBoundingClientRect().top };`);
    assert.ok(layout.noticeTop >= 28, JSON.stringify(layout));
    assert.equal(layout.frameTop, 28, 'the page under the notice has not moved');
    // Pictures asked for while the service is down: the window is narrowed to show fewer cards,
    // then widened so that more cards, with new pictures, appear.
    await session.setWindowRect({ width: 1400, height: 800 });
    await expectNoBrokenPictures(session, 'the home page');
    assert.ok(await cardsShown(), 'the cached lists stay shown');
    await saveScreenshot(session, 'failure-offline-home.png');

    const backAt = Date.now();
    await service.resume();
    await waitForRequests(service, { path: '/api/anime/filter', method: 'GET', count: 4, answered: true, timeout: 35000 });
    await waitForNotice(session, RESTORED, 35000 - (Date.now() - backAt));
    assert.ok(await cardsShown());
    await session.waitFor(async () => (await noticeTexts(session)).length === 0, 'the notice gone', 6000);
    await session.waitFor(async () => (await pictures(session)).broken.length === 0, 'pictures loaded again');
  });

  it('title page: shown from the cache while down, then the title and its episodes asked again', async () => {
    // A title not opened yet: its poster has never been loaded.
    const titleId = await session.execute(`return Number(document.querySelector('.title-card').dataset.titleId);`);
    await service.pause();
    await clickCard(session, titleId);
    await waitForTitlePage(session, titleId);
    await waitForNotice(session, OFFLINE, 5000);
    await expectNoBrokenPictures(session, 'the title page');
    const posterState = () =>
      session.execute(`return document.querySelector('.immersive-list-anime-poster').dataset.picture;`);
    assert.equal(await posterState(), 'failed');

    await service.resume();
    await waitForRequests(service, { path: `/api/anime/ids?ids=${titleId}`, method: 'GET', answered: true, timeout: 35000 });
    await waitForRequests(service, { path: `/api/episodes/anime/${titleId}`, method: 'GET', answered: true, timeout: 35000 });
    await waitForTitlePage(session, titleId, (page) => page.episodes.length > 0, 'the episodes again');
    await session.waitFor(async () => (await posterState()) === 'shown', 'the poster loaded again', 35000);
  });

  it('profile: the banner keeps its placeholder while down and loads when the service is back', async () => {
    await service.pause();
    await openOwnProfile(session);
    await waitForNotice(session, OFFLINE, 15000);
    await session.waitForSelector('.profile-banner-picture', 15000);
    await expectNoBrokenPictures(session, 'the profile');
    await service.resume();
    await session.waitFor(
      () => session.execute(`return document.querySelector('.profile-banner-picture').dataset.picture === 'shown';`),
      'the banner loaded again',
      35000,
    );
  });

  it('player: opened while the service is down, it plays once the service is back, without navigation', async () => {
    await openTitle(session, service, 2);
    await waitForTitlePage(session, 2, (page) => page.episodes.length > 0, 'the episode rows');
    await service.pause();
    await session.click(await session.find('.immersive-list-watch-button'));
    await session.waitForSelector('[data-testid="player-screen"] video', 15000);
    await waitForNotice(session, OFFLINE, 15000);

    await service.resume();
    await waitForRequests(service, { path: '/vs/kodik/additional/2/', method: 'GET', answered: true, timeout: 40000 });
    await playsPast(session, 1, 'the episode after the return');
    assert.equal((await session.findAll('[data-testid="player-screen"]')).length, 1, 'still the same player');
    await goHome(session);
  });

    it('a revoked session shows the expired-session notice on the library page, and "Войти снова" leads to sign-in', async () => {
    await service.control('POST', 'sessions/revoke', { username: 'demo' });
    await openFromRail(session, 'Библиотека');
    const notice = await session.waitForSelector('.status-notice.expired', 20000);
    assert.match(await session.text(notice), /^Сессия истекла\. Войдите снова, чтобы продолжить\./);
    await saveScreenshot(session, 'failure-session-expired.png');
    assert.equal((await session.findAll('.side-navigation')).length, 1, 'the client does not sign out by itself');
    await session.click(await session.find('.status-notice-button'));
    await session.waitForSelector('[data-testid="sign-in-form"]', 15000);
    assert.equal((await session.findAll('.status-notice.expired')).length, 0);
  });
});
