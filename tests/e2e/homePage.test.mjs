// The home page: four lists shown from their cache files at once, then from the service; cached
// lists kept while the service fails; two rows of cards at every window width.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { homeLists, setWindowWidth, writeCacheFile } from './lib/catalogue.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { shellShown } from './lib/signIn.mjs';

const FILTERS = [
  'size=15&page=0&in_rotate=true',
  'size=15&page=0&uhd=true',
  'size=15&page=0&score_start=7&status=ongoing&kind=tv',
  'size=15&page=0&score_start=9',
];

describe('home page', () => {
  let served;
  let cached;
  const journey = signedInApp({
    prepare: async (service, home) => {
      served = await Promise.all(
        FILTERS.map(async (query) => (await fetch(`${service.base}/api/anime/filter?${query}`)).json()),
      );
      // Three titles of another list in each cache file, so cached cards differ from the service's.
      cached = served.map((list, n) => served[(n + 1) % 4].slice(0, 3));
      cached.forEach((list, n) => writeCacheFile(home, `home_${n}.json`, list));
      await service.fault({ path: '/api/anime/filter', delay_ms: 4000, times: 4 });
    },
  });

  const names = (titles) => titles.map((title) => title.titles.russian);
  const cachedIds = (n) => JSON.parse(readFileSync(join(journey.app.cacheDir, `home_${n}.json`), 'utf8')).map((t) => t.id);

  it('shows the cached lists at once, then the service answers, and fits two rows at every width', async () => {
    const { session } = journey;
    const first = await session.waitFor(async () => {
      const lists = await homeLists(session);
      return lists.length === 4 && lists.every((list) => list.names.length > 0) ? lists : null;
    }, 'the cached lists', 15000);
    assert.deepEqual(
      first.map((list) => list.names),
      cached.map(names),
    );
    assert.ok(first.every((list) => list.busy), 'the four spinners turn while the service is asked');

    // A 1024 px window holds three cards a row: six of each list.
    const fresh = await session.waitFor(async () => {
      const lists = await homeLists(session);
      return lists.every((list) => !list.busy) ? lists : null;
    }, 'the service lists', 20000);
    assert.deepEqual(
      fresh.map((list) => list.names),
      served.map((list) => names(list.slice(0, 6))),
    );
    served.forEach((list, n) => assert.deepEqual(cachedIds(n), list.map((t) => t.id)));

    // The window is never narrower than 1024 px, so the narrow boundaries are the unit tests' part.
    for (const [width, cards] of [
      [1500, 6],
      [1501, 8],
      [1900, 8],
      [1901, 10],
      [1024, 6],
    ]) {
      await setWindowWidth(session, width);
      const lists = await homeLists(session);
      assert.deepEqual(
        lists.map((list) => list.names.length),
        [cards, cards, cards, cards],
        `${width} px`,
      );
      // The cards of a row share its width: `cards / 2` of them fit a row, one more does not.
      const rows = await session.execute(`
        return [...document.querySelectorAll('[data-home-list] .index-block-content')].map((row) =>
          new Set([...row.children].map((card) => Math.round(card.getBoundingClientRect().top))).size);`);
      assert.deepEqual(rows, [2, 2, 2, 2], `rows at ${width} px`);
    }
  });

  it('keeps the cached lists, with their spinners turning, while the service fails', async () => {
    const { service } = journey;
    await service.fault({ path: '/api/anime/filter', status: 500 });
    const app = await journey.reopen();
    try {
      const { session } = app;
      await shellShown(session);
      await session.waitFor(
        () => app.output().split('Не удалось загрузить список').length - 1 === 4,
        'the four failed requests',
        20000,
      );
      const lists = await homeLists(session);
      assert.deepEqual(
        lists.map((list) => list.names),
        served.map((list) => names(list.slice(0, 6))),
      );
      assert.ok(lists.every((list) => list.busy), 'the spinners keep turning');
    } finally {
      await service.clearFaults();
    }
  });
});
