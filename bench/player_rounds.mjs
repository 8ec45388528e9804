// One launch of each player under WebKitWebDriver, in a fresh home: the client (a signed-in
// viewer on a title page clicks an episode row) and the bare player page (a click on its
// button). Each times the click to the first video frame inside the page and, when asked, the
// processor time of the program's whole process tree over a stretch of playback.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { waitForTitlePage } from '../tests/e2e/lib/catalogue.mjs';
import { lastRequestId, requests } from '../tests/e2e/lib/requestLog.mjs';
import { shellShown } from '../tests/e2e/lib/signIn.mjs';
import { launchBarePage } from './bare_player/launch.mjs';
import { installFirstFrameProbe } from './first_frame_probe.mjs';
import { DATA_FOLDER } from './home_data.mjs';
import { cpuBetween, driverPid, programTree } from './process_tree.mjs';

// The client's fixed page transition, taken off its click-to-frame time.
const PAGE_TRANSITION_MS = 500;
export const CPU_WINDOW_SECONDS = 30;
const CPU_WINDOW_MS = CPU_WINDOW_SECONDS * 1000;
// The title (on the home page's first row) whose first episode is played (40 s long), and the
// position from which the processor time is taken (the start is behind, the controls faded).
const TITLE_ID = 40;
const CPU_FROM_SECONDS = 4;
// Lets a page finish its own start (pictures, fonts, late answers) before the click.
const SETTLE_MS = 1500;
export const PLAYER_VIDEO = '.video_container_video';
const BARE_VIDEO = 'video';

// The same environment for both programs: the home's folders, GTK's default theme, what a
// program keeps between its starts shared by the whole run in the folder `caches` (with a fresh
// home each launch would first scan every GStreamer plug-in and compile every GL shader again,
// as no installed program does after its first start): the plug-in registry, and the cache folder
// where Mesa keeps compiled shaders (the client's web process in the host's folder there, the
// bare window in Mesa's own), and WebKit either with accelerated compositing (as viewers run it;
// without a GPU its GL is Mesa's software rasteriser) or without it (as most journeys run under Xvfb).
export const environment = (caches, composited) => ({
  GTK_THEME: 'Adwaita',
  GST_REGISTRY: join(caches, 'registry.bin'),
  XDG_CACHE_HOME: join(caches, 'cache'),
  // An undefined value leaves the variable out of the program's environment.
  WEBKIT_DISABLE_COMPOSITING_MODE: composited ? undefined : '1',
});

// Whether the client's player has faded its controls out.
export const controlsFaded = (session) =>
  session.execute(`return !!document.querySelector('.video_container.activity_hidden');`);

// The element's state and the frames its sink has taken so far (shown and dropped).
export const videoState = (session, selector) =>
  session.execute(
    `const v = document.querySelector(arguments[0]);
     const q = v && v.getVideoPlaybackQuality();
     return v && { time: v.currentTime, paused: v.paused, width: v.videoWidth, ready: v.readyState,
       frames: q.totalVideoFrames, dropped: q.droppedVideoFrames };`,
    [selector],
  );

const frameProbe = `(${installFirstFrameProbe.toString()})(arguments[0]);`;

async function firstFrame(session, selector, what) {
  const frame = () => session.execute('const p = window.__firstFrame; return p && p.frameAt !== null ? p : null;');
  try {
    const probe = await session.waitFor(frame, `the first video frame of ${what}`, 60000);
    if (probe.clickAt === null) throw new Error('the click never reached the page');
    return probe;
  } catch (error) {
    const seen = await session.execute('return window.__firstFrame;');
    const video = await videoState(session, selector);
    throw new Error(`${what}: ${error.message}; the probe saw ${JSON.stringify(seen)}, the video ${JSON.stringify(video)}`);
  }
}

// When the service received the requests of the start, in milliseconds from the click: the
// first of each kind after it.
const START_REQUESTS = {
  preflight: ['OPTIONS', '/vs/'],
  sources: ['GET', '/vs/'],
  playlist: ['GET', '.m3u8'],
  init: ['GET', 'init.mp4'],
  segment: ['GET', '.m4s'],
};
async function requestSteps(service, since, clickEpochMs) {
  const logged = await requests(service, { after: since });
  const steps = {};
  for (const [kind, [method, part]] of Object.entries(START_REQUESTS)) {
    const first = logged.find((entry) => entry.method === method && entry.path.includes(part));
    if (first) steps[kind] = Math.round(first.at * 1000 - clickEpochMs);
  }
  return steps;
}

// Throws unless the video plays on from a drawn frame.
async function checkPlaying(session, selector, what) {
  await session.waitFor(
    async () => {
      const state = await videoState(session, selector);
      return state && !state.paused && state.time > 0.5 && state.width > 0 && state.ready >= 2;
    },
    `${what} playing`,
    30000,
  );
}

// The processor time of the tree over the window, from a position of the playback on, with the
// frames the video showed and dropped in it; throws unless the video played through the whole
// window (and `still` holds at both ends).
async function playbackCpu(session, selector, what, still = async () => true) {
  const driver = driverPid(new URL(session.base).port);
  await session.waitFor(
    async () => (await videoState(session, selector)).time >= CPU_FROM_SECONDS && (await still()),
    `${what} past ${CPU_FROM_SECONDS} s`,
    60000,
  );
  const from = await videoState(session, selector);
  const before = programTree(driver);
  await sleep(CPU_WINDOW_MS);
  const after = programTree(driver);
  const to = await videoState(session, selector);
  const played = to.time - from.time;
  if (to.paused || played < (CPU_WINDOW_MS / 1000) * 0.9) {
    throw new Error(`${what} did not play through the window: ${played.toFixed(1)} s of ${CPU_WINDOW_MS / 1000} s`);
  }
  if (!(await still())) throw new Error(`${what}: the condition of the window did not hold to its end`);
  const dropped = to.dropped - from.dropped;
  const frames = { shown: to.frames - from.frames - dropped, dropped };
  return { ...cpuBetween(before, after), played, frames };
}

// The client: a copy of the signed-in data folder, the title page opened from its home card,
// then a click on the row of the first episode.
export async function clientRound({ service, template, caches, composited, cpu, expectedStream }) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-player-'));
  cpSync(template, join(home, DATA_FOLDER), { recursive: true });
  const app = await launchApp({ config: service.config, home, env: environment(caches, composited) });
  const { session } = app;
  try {
    await shellShown(session);
    await session.click(await session.waitForSelector(`.title-card[data-title-id="${TITLE_ID}"] .title-card-picture`, 30000));
    await waitForTitlePage(session, TITLE_ID, (page) => page.episodes.length > 0, 'the title page with its episodes');
    await sleep(SETTLE_MS);
    const row = await session.find('.immersive-list-episode');
    await session.execute(frameProbe, [PLAYER_VIDEO]);
    const since = await lastRequestId(service);
    await session.click(row);
    const probe = await firstFrame(session, PLAYER_VIDEO, 'the client');
    await checkPlaying(session, PLAYER_VIDEO, 'the client');
    const streams = (await requests(service, { contains: '.m3u8', method: 'GET', after: since })).map((r) => r.path);
    if (streams.length === 0) throw new Error('the client played no HLS stream');
    const stream = new URL(streams[0], service.base).href;
    if (expectedStream && stream !== expectedStream) {
      throw new Error(`the client played ${stream}, not ${expectedStream}`);
    }
    const usage = cpu ? await playbackCpu(session, PLAYER_VIDEO, 'the client', () => controlsFaded(session)) : null;
    const steps = { ...probe.steps, ...(await requestSteps(service, since, probe.clickEpochMs)) };
    const frameFromClick = probe.frameAt - probe.clickAt;
    return {
      frameMs: frameFromClick - PAGE_TRANSITION_MS,
      fromRequestMs: steps.playlist === undefined ? undefined : frameFromClick - steps.playlist,
      steps,
      stream,
      cpu: usage,
    };
  } finally {
    await app.close();
    rmSync(home, { recursive: true, force: true });
  }
}

// The bare player page in the bare window with the host's media settings, its button clicked.
export async function bareRound({ service, page, stream, caches, composited, cpu }) {
  const bare = await launchBarePage(page, environment(caches, composited));
  const { session } = bare;
  try {
    await sleep(SETTLE_MS);
    await session.execute(frameProbe, [BARE_VIDEO]);
    const since = await lastRequestId(service);
    await session.click(bare.button);
    const probe = await firstFrame(session, BARE_VIDEO, 'the bare page');
    await checkPlaying(session, BARE_VIDEO, 'the bare page');
    const asked = await requests(service, { path: new URL(stream).pathname, method: 'GET', after: since });
    if (asked.length === 0) throw new Error(`the bare page did not play ${stream}`);
    const usage = cpu ? await playbackCpu(session, BARE_VIDEO, 'the bare page') : null;
    const steps = { ...probe.steps, ...(await requestSteps(service, since, probe.clickEpochMs)) };
    const frameMs = probe.frameAt - probe.clickAt;
    return { frameMs, fromRequestMs: steps.playlist === undefined ? undefined : frameMs - steps.playlist, steps, cpu: usage };
  } finally {
    await bare.close();
  }
}
