// Reading and using the catalogue pages (home lists, title page, search) as a viewer does.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The cache folder of an app started with this home, for files written before the start.
export function cacheDirOf(home) {
  const dir = join(home, '.local', 'share', 'net.kivora.papp', 'cache');
  mkdirSync(dir, { recursive: true });
  return dir;
}

export const writeCacheFile = (home, name, value) =>
  writeFileSync(join(cacheDirOf(home), name), JSON.stringify(value, null, 2));

// Per home list, in page order: the names on its cards and whether its spinner turns. Cards are
// drawn when they come near the view: each list not drawn yet is scrolled to first, and the page
// is scrolled back after.
export async function homeLists(session) {
  const { value, error } = await session.executeAsync(`
    const page = document.querySelector('.index-page');
    const top = page ? page.scrollTop : 0;
    for (const place of document.querySelectorAll('[data-home-list] .drawn-near-view-place')) {
      place.scrollIntoView({ block: 'nearest' });
      for (let frame = 0; frame < 60 && place.isConnected; frame += 1) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    }
    if (page) page.scrollTop = top;
    return [...document.querySelectorAll('[data-home-list]')].map((list) => ({
      names: [...list.querySelectorAll('.title-card-name')].map((name) => name.textContent),
      busy: !!list.querySelector('.index-page-block-title [role="progressbar"]'),
    }));`);
  if (error) throw new Error(error);
  return value;
}

// Clicks a part ("picture" or "info") of the first card of the title on the page (every home
// list drawn first).
export async function clickCard(session, titleId, part = 'picture') {
  await homeLists(session);
  const target = await session.waitForSelector(`.title-card[data-title-id="${titleId}"] .title-card-${part}`);
  await session.click(target);
}

// The title page once it shows a title: its id, name, buttons' texts and the title block's tint.
export const titlePage = (session) =>
  session.execute(`
    const page = document.querySelector('.immersive-list-anime-page[data-title-id]');
    if (!page) return null;
    const block = page.querySelector('.immersive-list-anime-page-title-content');
    return {
      id: Number(page.dataset.titleId),
      name: page.querySelector('.immersive-list-anime-name').textContent,
      buttons: [...page.querySelectorAll('.immersive-list-anime-buttons > *')].map((b) => b.textContent),
      tint: getComputedStyle(block).backgroundImage,
      episodes: [...page.querySelectorAll('.immersive-list-episode')].map((row) => row.textContent),
    };`);

export const waitForTitlePage = (session, titleId, ready = () => true, what = `the page of title ${titleId}`) =>
  session.waitFor(async () => {
    const page = await titlePage(session);
    return page && page.id === titleId && ready(page) ? page : null;
  }, what, 20000);

export const recentSearches = (session) =>
  session.execute(`return JSON.parse(localStorage.getItem('search_recent') || '[]');`);

// Resizes the window and waits until the page sees the new inner width.
export async function setWindowWidth(session, width, height = 700) {
  await session.setWindowRect({ width, height });
  await session.waitFor(
    () => session.execute('return window.innerWidth === arguments[0];', [width]),
    `a window ${width} px wide`,
  );
}
