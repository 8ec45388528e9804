// A long session of one viewer: page changes through home, title, search, friends, profile and
// settings (each page's own buttons clicked in the page, its content awaited), then playback of
// one title with a change of episode every 2 minutes. The tree's memory and the JS heap are read
// on the settled home page after a warm-up round of every page, again after the warm-up also
// started playback once (start), after the page changes, and after the playback (end).
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { lastRequestId, requests } from '../tests/e2e/lib/requestLog.mjs';
import { clickText, goHome, playsPast } from '../tests/e2e/lib/player.mjs';
import { shellShown } from '../tests/e2e/lib/signIn.mjs';
import { DATA_FOLDER } from './home_data.mjs';
import { lastJsHeap } from './js_heap.mjs';
import { memoryOf, settled } from './process_group.mjs';
import { driverPid, programTree } from './process_tree.mjs';
import { treePss } from './tree_pss.mjs';

const EPISODE_CHANGE_MS = 2 * 60 * 1000;
// The title whose episodes are played (on the home page's first row).
const TITLE_ID = 40;
const KEYWORDS = ['а', 'о', 'е', 'и', 'н', 'р', 'с', 'т'];

const clickIn = (selector, text = '') => `
  const found = [...document.querySelectorAll(${JSON.stringify(selector)})]
    .find((element) => element.textContent.includes(${JSON.stringify(text)}));
  if (!found) return false;
  found.click();
  return true;`;

const HOME_SHOWN = `
  const lists = document.querySelectorAll('.index-page [data-home-list]');
  return lists.length === 4 && !document.querySelector('[data-home-list] [role="progressbar"]') &&
    !!document.querySelector('[data-home-list] .title-card');`;

// Each page: how it is opened from the one before (a script clicking in the page) and the script
// that holds once it shows its content.
const PAGES = [
  { name: 'home', open: clickIn('.side-navigation-button', 'Главная'), shown: HOME_SHOWN },
  {
    name: 'title',
    open: clickIn(`.title-card[data-title-id="${TITLE_ID}"] .title-card-picture`),
    shown: `return !!document.querySelector('.immersive-list-anime-page[data-title-id] .immersive-list-episode');`,
  },
  { name: 'search', open: clickIn('.side-navigation-button', 'Поиск'), shown: `return !!document.querySelector('.search_input');` },
  { name: 'friends', open: clickIn('.side-navigation-button', 'Друзья'), shown: `return !!document.querySelector('.friends-block');` },
  { name: 'profile', open: clickIn('.user-block'), shown: `return !!document.querySelector('.profile-block .profile-banner');` },
  { name: 'settings', open: clickIn('.user-block-settings'), shown: `return !!document.querySelector('.settings-page');` },
];

async function openPage(session, page, visit) {
  // A card of a list drawn a moment after the page showed is clicked once it is there.
  await session.waitFor(() => session.execute(page.open), `a way to the ${page.name} page`, 30000);
  await session.waitFor(() => session.execute(page.shown), `the ${page.name} page`, 30000);
  if (page.name === 'search') {
    await session.type(await session.find('.search_input'), KEYWORDS[visit % KEYWORDS.length]);
    await session.waitFor(
      () => session.execute(`return !!document.querySelector('.search-page .title-card');`),
      'the search results',
      30000,
    );
  }
}

// The tree's memory once settled, within the tree and by kind of process, and the JS heap (from
// the program's output).
export async function reading(output, driver) {
  const memory = await settled(() => memoryOf(programTree(driver)));
  const tree = treePss(memory.processes.map((p) => p.pid));
  const web = memory.processes.filter((p) => p.kind === 'web process');
  return {
    pssKiB: memory.pssKiB,
    treeKiB: tree?.totalKiB ?? null,
    webKiB: web.reduce((sum, p) => sum + (tree?.byPid.get(p.pid) ?? p.pssKiB), 0),
    jsHeapKiB: lastJsHeap(output()),
    settled: memory.settled,
  };
}

const videoState = (session) =>
  session.execute(`const v = document.querySelector('.video_container_video');
    return v && { time: v.currentTime, paused: v.paused, ended: v.ended, width: v.videoWidth };`);

// Plays episodes of the title for `playMs`, another one every 2 minutes; an episode that ends
// before its turn is over is started again from its beginning.
async function play(session, playMs, episodes) {
  await session.waitFor(() => session.execute(PAGES[1].shown), 'the title page', 30000);
  await session.execute(clickIn('.immersive-list-episode', '1 эпизод'));
  const end = Date.now() + playMs;
  let episode = 1;
  let changeAt = Date.now() + EPISODE_CHANGE_MS;
  while (Date.now() < end) {
    const state = await videoState(session);
    if (state?.ended) await session.execute(`document.querySelector('.video_container_video').play();`);
    if (Date.now() >= changeAt) {
      episode = (episode % episodes) + 1;
      await clickText(session, '.bottom_row_episodes', `${episode} серия`);
      changeAt += EPISODE_CHANGE_MS;
      console.log(`long session: episode ${episode}, ${Math.round((end - Date.now()) / 1000)} s of playback left`);
    }
    await sleep(1000);
  }
  const state = await videoState(session);
  if (!state || state.width === 0) throw new Error(`the player showed no video at the end: ${JSON.stringify(state)}`);
}

export async function measureLongSession({ service, template, pageChanges, playMs }) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-session-'));
  cpSync(template, join(home, DATA_FOLDER), { recursive: true });
  const app = await launchApp({ config: service.config, home, env: { JSC_logGC: 'true' } });
  const { session } = app;
  try {
    const driver = driverPid(new URL(session.base).port);
    await shellShown(session);
    await session.waitFor(() => session.execute(HOME_SHOWN), 'the home page', 60000);
    // A warm-up round: every page's code and pictures once.
    for (const [visit, page] of [...PAGES.slice(1), PAGES[0]].entries()) await openPage(session, page, visit);
    const start = await reading(app.output, driver);
    // The player's code, the media libraries and decoders are loaded by the first playback only.
    await openPage(session, PAGES[1], 0);
    await session.execute(clickIn('.immersive-list-episode', '1 эпизод'));
    await playsPast(session, 10);
    await goHome(session);
    await session.waitFor(() => session.execute(HOME_SHOWN), 'the home page', 60000);
    const playerLoaded = await reading(app.output, driver);
    for (let change = 0; change < pageChanges; change += 1) {
      await openPage(session, PAGES[(change + 1) % PAGES.length], change);
      if ((change + 1) % 50 === 0) console.log(`long session: ${change + 1} of ${pageChanges} page changes`);
    }
    await goHome(session);
    await session.waitFor(() => session.execute(HOME_SHOWN), 'the home page', 60000);
    const afterPages = await reading(app.output, driver);
    await openPage(session, PAGES[1], 0);
    const [title] = await (await fetch(`${service.base}/api/anime/ids?ids=${TITLE_ID}`)).json();
    const since = await lastRequestId(service);
    await play(session, playMs, title.episodes_count);
    const [played] = await requests(service, { contains: '.m3u8', method: 'GET', after: since });
    await goHome(session);
    await session.waitFor(() => session.execute(HOME_SHOWN), 'the home page', 60000);
    const end = await reading(app.output, driver);
    const stream = new URL(played.path, service.base).href;
    return { start, playerLoaded, afterPages, end, pageChanges, playMs, stream };
  } finally {
    await app.close();
    rmSync(home, { recursive: true, force: true });
  }
}
