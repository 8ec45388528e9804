// What the page draws over and around the video costs per frame: in one playback of the client
// (composited, controls faded), alternating windows with the page as it is and with everything
// but the video hidden (title bar, faded controls, menus, loader, message, skip and next-episode
// offers), the order flipped each pair so that a trend over the episode favours neither.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { waitForTitlePage } from '../tests/e2e/lib/catalogue.mjs';
import { shellShown } from '../tests/e2e/lib/signIn.mjs';
import { DATA_FOLDER } from './home_data.mjs';
import { stagesOf } from './playback_stages.mjs';
import { PLAYER_VIDEO, controlsFaded, environment, videoState } from './player_rounds.mjs';
import { cpuBetween, driverPid, programTree } from './process_tree.mjs';

const TITLE_ID = 40;
const PAIRS = 4;
const WINDOW_MS = 6000;
// Lets the page settle after the style changes and after each jump back.
const SETTLE_MS = 1500;
const RESTART_AT_SECONDS = 3;
const ONLY_VIDEO = `.video_container > :not(video), .title-bar { visibility: hidden !important; }`;

// The client's video and its frames shown so far, and whether its controls have faded.
async function state(session) {
  const video = await videoState(session, PLAYER_VIDEO);
  const faded = await controlsFaded(session);
  return video && { paused: video.paused, shown: video.frames - video.dropped, faded };
}

const useStyle = (session, css) =>
  session.execute(
    `let style = document.getElementById('bench-style');
     if (!style) { style = document.createElement('style'); style.id = 'bench-style'; document.head.append(style); }
     style.textContent = arguments[0];`,
    [css],
  );

async function window(session, driver) {
  const from = await state(session);
  const before = programTree(driver);
  await sleep(WINDOW_MS);
  const after = programTree(driver);
  const to = await state(session);
  if (to.paused || !to.faded) throw new Error('the controls came back or the video paused inside a window');
  const usage = cpuBetween(before, after);
  return { seconds: usage.seconds, compositing: stagesOf(usage).compositing, frames: to.shown - from.shown };
}

export async function measureLayersOverVideo({ service, template, caches }) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-layers-'));
  cpSync(template, join(home, DATA_FOLDER), { recursive: true });
  const app = await launchApp({
    config: service.config,
    home,
    env: environment(caches, true),
  });
  const { session } = app;
  const totals = { page: { seconds: 0, compositing: 0, frames: 0 }, video: { seconds: 0, compositing: 0, frames: 0 } };
  try {
    await shellShown(session);
    await session.click(await session.waitForSelector(`.title-card[data-title-id="${TITLE_ID}"] .title-card-picture`, 30000));
    await waitForTitlePage(session, TITLE_ID, (page) => page.episodes.length > 0, 'the title page with its episodes');
    await session.click(await session.find('.immersive-list-episode'));
    await session.waitFor(async () => (await state(session))?.faded, 'the video playing with its controls faded', 60000);
    const driver = driverPid(new URL(session.base).port);
    for (let pair = 0; pair < PAIRS; pair += 1) {
      await session.execute(`document.querySelector(arguments[0]).currentTime = arguments[1];`, [PLAYER_VIDEO, RESTART_AT_SECONDS]);
      for (const variant of pair % 2 === 0 ? ['page', 'video'] : ['video', 'page']) {
        await useStyle(session, variant === 'video' ? ONLY_VIDEO : '');
        await sleep(SETTLE_MS);
        const measured = await window(session, driver);
        for (const key of Object.keys(measured)) totals[variant][key] += measured[key];
      }
    }
  } finally {
    await app.close();
    rmSync(home, { recursive: true, force: true });
  }
  const perFrame = (variant, key) => (totals[variant][key] * 1000) / Math.max(1, totals[variant].frames);
  return {
    pairs: PAIRS,
    windowMs: WINDOW_MS,
    page: { whole: perFrame('page', 'seconds'), compositing: perFrame('page', 'compositing') },
    video: { whole: perFrame('video', 'seconds'), compositing: perFrame('video', 'compositing') },
  };
}
