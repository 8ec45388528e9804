// The friends page in the real window against the stand-in: paging twelve friends, a friend's
// live status from the friend's own events connection, accepting a request, finding a user.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';

import { openEventsConnection } from './lib/eventsClient.mjs';
import { findByText, openFromRail, textsOf, waitForTexts } from './lib/pages.mjs';
import { requests, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { SAKURA } from './lib/viewers.mjs';

const FRIEND_NAMES = '.friends-column:first-child .friends-block-name';
const REQUEST_NAMES = '.friends-column:last-child .friends-block-name';
const PAGE_NUMBERS = '.friends-page-button';
const FIRST_PAGE = ['sakura', 'ren', 'haru', 'mei', 'sora'];
const ADDED = ['ami', 'rin', 'yui', 'kou', 'sei'];

const statusOf = (session, username) =>
  session.execute(
    `const row = [...document.querySelectorAll('.friends-column:first-child .friends-block-element')]
       .find((r) => r.querySelector('.friends-block-name').textContent === arguments[0]);
     return row ? (row.querySelector('.friends-block-status')?.textContent ?? '') : null;`,
    [username],
  );

describe('friends page', () => {
  const journey = signedInApp({
    prepare: async (service) => {
      const added = await service.control('POST', 'friends', {
        username: 'demo',
        friends: ADDED.map((username) => ({ username, level: 4 })),
      });
      assert.equal(added.count, 12);
    },
  });
  let service;
  let session;
  before(async () => {
    ({ service, session } = journey);
    await openFromRail(session, 'Друзья');
    await waitForTexts(session, FRIEND_NAMES, FIRST_PAGE, 20000);
  });

  it('a friend’s status follows the watch data the friend’s own connection sends, then reads онлайн', async () => {
    const sakura = await openEventsConnection(service, SAKURA);
    try {
      const answer = await sakura.sendWatchData({
        anime_id: 3,
        anime_title: 'Звёздный путь',
        episode: 4,
        translation: 'AniDUB',
        time: 610,
      });
      assert.deepEqual(answer, { key: 'ok' });
    } finally {
      sakura.close();
    }
    // the service stamps the record when the message arrives, a moment before its answer
    const sentAt = Date.now();
    const watching = 'смотрит Звёздный путь, 4 серия, AniDUB, 10:10';
    await session.waitFor(async () => (await statusOf(session, 'sakura')) === watching, 'sakura watching', 20000);
    await session.waitFor(async () => (await statusOf(session, 'sakura')) === 'онлайн', 'sakura online', 45000);
    assert.ok(Date.now() - sentAt > 29000, `онлайн after ${Date.now() - sentAt} ms`);
  });

  it('twelve friends make pages 1–3; page 3 shows two, and asking for it again sends nothing', async () => {
    assert.deepEqual(await textsOf(session, '.friends-column:first-child .friends-heading'), ['Друзья (12)']);
    assert.deepEqual(await textsOf(session, PAGE_NUMBERS), ['1', '2', '3']);

    const third = '/api/users/friends/my?size=5&page=2';
    await session.click(await findByText(session, PAGE_NUMBERS, '3'));
    await waitForTexts(session, FRIEND_NAMES, ['kou', 'sei']);
    await waitForRequests(service, { path: third, method: 'GET', count: 1 });

    await session.click(await findByText(session, PAGE_NUMBERS, '3'));
    // the first page asked for after it: had the second click sent a request, it would come first
    await session.click(await findByText(session, PAGE_NUMBERS, '1'));
    await waitForTexts(session, FRIEND_NAMES, FIRST_PAGE);
    await waitForRequests(service, { path: '/api/users/friends/my?size=5&page=0', method: 'GET', count: 2 });
    assert.equal((await requests(service, { path: third, method: 'GET' })).length, 1);
  });

  it('accepting a request keeps the page, and the sender becomes a friend', async () => {
    await waitForTexts(session, REQUEST_NAMES, ['takumi', 'aoi', 'nanami']);
    const accept = await session.execute(
      `return [...document.querySelectorAll('.friends-column:last-child .friends-block-element')]
         .find((r) => r.textContent.includes('takumi')).querySelector('.friends-accept-button');`,
    );
    await session.click(Object.values(accept)[0]);
    await findByText(session, '.friends-accept-button', 'Заявка принята');
    assert.equal(await session.execute(`return !!document.querySelector('.friends-block') && !document.querySelector('.profile-block')`), true);
    const graph = await service.control('GET', 'friends/demo');
    assert.ok(graph.friends.includes('takumi'), JSON.stringify(graph));
    assert.deepEqual(graph.received, ['aoi', 'nanami']);
  });

  it('a user found by the search opens that user’s profile', async () => {
    const box = await session.find('input[aria-label="Поиск пользователей"]');
    await session.type(box, 'sak');
    await findByText(session, '.friends-heading', 'Поиск "sak":');
    await waitForTexts(session, '.friends-search .friends-block-name', ['sakura']);
    assert.deepEqual(await textsOf(session, '.friends-search .friends-block-tag'), ['27 уровень']);
    await session.click(await findByText(session, '.friends-search .friends-block-name', 'sakura'));
    await findByText(session, '.profile-name', /^@sakura/, 20000);
  });
});
