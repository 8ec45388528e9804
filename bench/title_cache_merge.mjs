// One title-cache merge with a large history: a search answer merged into animes.json, timed by
// the client's own performance measure (from its start to the host's answer that the file is
// written), and the longest time the page could not answer input during it: a 5 ms timer ticks in
// the page and the longest gap between its ticks across the merge is how long a click would have
// waited.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { openFromRail } from '../tests/e2e/lib/pages.mjs';
import { shellShown } from '../tests/e2e/lib/signIn.mjs';
import { DATA_FOLDER } from './home_data.mjs';

const MEASURE = 'title-cache merge';
// One search each; every one finds titles in the stand-in's catalogue.
const KEYWORDS = ['а', 'о', 'е', 'и', 'н', 'р', 'с', 'т', 'к', 'л', 'м', 'в'];

const HOME_ANSWERED = `
  const lists = document.querySelectorAll('[data-home-list]');
  return lists.length === 4 && !document.querySelector('[data-home-list] [role="progressbar"]');`;

const START_TICKING = `
  window.__mergeSince = performance.now();
  window.__ticks = [];
  clearInterval(window.__ticker);
  window.__ticker = setInterval(() => window.__ticks.push(performance.now()), 5);`;

// The newest merge after the ticking started, with the longest gap between ticks across it.
const MERGE_SEEN = `
  const merge = performance.getEntriesByName(arguments[0]).at(-1);
  if (!merge || merge.startTime < window.__mergeSince) return null;
  const end = merge.startTime + merge.duration;
  const ticks = window.__ticks;
  if (ticks.length === 0 || ticks.at(-1) <= end) return null;
  clearInterval(window.__ticker);
  let longest = 0;
  for (let i = 1; i < ticks.length; i += 1) {
    if (ticks[i] > merge.startTime && ticks[i - 1] < end) longest = Math.max(longest, ticks[i] - ticks[i - 1]);
  }
  return { ms: merge.duration, stallMs: longest };`;

// `samples` merges (at most one per keyword) on the search page of a client started with the
// data folder `template`.
export async function measureTitleCacheMerge({ service, template, samples }) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-merge-'));
  cpSync(template, join(home, DATA_FOLDER), { recursive: true });
  const app = await launchApp({ config: service.config, home });
  const { session } = app;
  const merges = [];
  try {
    await shellShown(session);
    await session.waitFor(() => session.execute(HOME_ANSWERED), 'the home lists answered', 60000);
    await openFromRail(session, 'Поиск');
    const box = await session.waitForSelector('.search_input', 15000);
    for (const keyword of KEYWORDS.slice(0, samples)) {
      await session.clear(box);
      await session.execute(START_TICKING);
      await session.type(box, keyword);
      const merge = await session.waitFor(() => session.execute(MERGE_SEEN, [MEASURE]), `the merge of "${keyword}"`, 60000);
      console.log(`title-cache merge: ${merge.ms.toFixed(1)} ms, page busy at most ${merge.stallMs.toFixed(0)} ms at a time`);
      merges.push(merge);
    }
  } finally {
    await app.close();
    rmSync(home, { recursive: true, force: true });
  }
  return merges;
}
