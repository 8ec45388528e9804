// The long session's playback on the bare player page, for a like-for-like memory growth: the
// page's memory once settled before any playback (start), after a first playback past 10 s
// that loads the media libraries and decoders once, and after the same minutes of playback of
// the stream the client played, each read with the engine ended and the video element emptied
// (as the client reads its memory on the home page, its player closed).
import { setTimeout as sleep } from 'node:timers/promises';

import { launchBarePage } from './bare_player/launch.mjs';
import { startBarePlayerServer } from './bare_player/server.mjs';
import { reading } from './long_session.mjs';
import { driverPid } from './process_tree.mjs';

const videoState = (session) =>
  session.execute(`const v = document.querySelector('video');
    return { time: v.currentTime, ended: v.ended, width: v.videoWidth };`);

async function playFor(session, button, playMs) {
  await session.click(button);
  const end = Date.now() + playMs;
  while (Date.now() < end) {
    if ((await videoState(session)).ended) await session.execute(`document.querySelector('video').play();`);
    await sleep(1000);
  }
}

async function playPast(session, button, seconds) {
  await session.click(button);
  await session.waitFor(async () => (await videoState(session)).time > seconds, `the bare page past ${seconds} s`, 60000);
}

export async function measureBareSession({ stream, playMs }) {
  const server = await startBarePlayerServer();
  try {
    // The same WebKit mode and collector log as the client's long session.
    const bare = await launchBarePage(server.pageFor(stream), { WEBKIT_DISABLE_COMPOSITING_MODE: '1', JSC_logGC: 'true' });
    const { session } = bare;
    try {
      const driver = driverPid(new URL(session.base).port);
      const output = () => session.driver.output();
      const start = await reading(output, driver);
      await playPast(session, bare.button, 10);
      await session.execute('stopPlayback();');
      const playerLoaded = await reading(output, driver);
      await playFor(session, bare.button, playMs);
      const state = await videoState(session);
      if (state.width === 0) throw new Error('the bare page showed no video at the end of its playback');
      await session.execute('stopPlayback();');
      const end = await reading(output, driver);
      return { start, playerLoaded, end };
    } finally {
      await bare.close();
    }
  } finally {
    await server.close();
  }
}
