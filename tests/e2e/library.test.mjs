// The library page in the real window against the stand-in: the recently watched titles as
// cards, newest first, including one the viewer has just watched.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openFromRail, textsOf } from './lib/pages.mjs';
import { requests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { saveProgress } from './lib/viewers.mjs';

const cardIds = (session) =>
  session.execute(`return [...document.querySelectorAll('.library-block .title-card')].map((c) => Number(c.dataset.titleId));`);

describe('library page', () => {
  const journey = signedInApp({
    prepare: (service) => saveProgress(service, { animeId: 5, episode: 2, time: 30 }),
  });

  it('lists the recently watched titles as cards in the order the service gives, newest first', async () => {
    const { service, session } = journey;
    await openFromRail(session, 'Библиотека');

    await session.waitFor(async () => (await cardIds(session)).length === 5, 'five cards', 20000);
    assert.deepEqual(await cardIds(session), [5, 1, 7, 2, 13]);
    assert.deepEqual(await textsOf(session, '.library-block .index-page-block-title'), ['Недавно смотрели']);
    assert.equal((await session.findAll('.library-block [role="progressbar"]')).length, 0);
    const asked = await requests(service, { path: '/api/anime/ids', method: 'GET' });
    assert.deepEqual(asked.map((r) => r.path), ['/api/anime/ids?ids=5,1,7,2,13']);

    const names = await textsOf(session, '.library-block .title-card-name');
    assert.equal(names.length, 5);
    assert.ok(names.every((name) => name.length > 0), JSON.stringify(names));
  });
});
