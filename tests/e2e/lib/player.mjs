// Steps of the player journeys: opening a title and starting an episode as a viewer does, reading
// the video element, and using the controls with the pointer and the keyboard.
import { execFileSync } from 'node:child_process';

import { clickCard, waitForTitlePage } from './catalogue.mjs';
import { openFromRail } from './pages.mjs';
import { requests } from './requestLog.mjs';
import { clickButton, shellShown } from './signIn.mjs';
import { saveProgress } from './viewers.mjs';

export { pressKey } from './keyboard.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// "mm:ss", as the client writes a position.
export const minutesAndSeconds = (seconds) =>
  `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(Math.floor(seconds % 60)).padStart(2, '0')}`;

// Leaves the player (or any page) for the home page through the title bar's home button.
export async function goHome(session) {
  await clickButton(session, 'Главная');
  await shellShown(session);
}

// Finds the title by its name on the search page, leaving the player first when it is shown, and
// runs `beforeOpening` before the viewer clicks its card.
export async function openTitle(session, service, titleId, beforeOpening = async () => undefined) {
  const [title] = await (await fetch(`${service.base}/api/anime/ids?ids=${titleId}`)).json();
  if ((await session.findAll('[data-testid="player-screen"]')).length) await goHome(session);
  await openFromRail(session, 'Поиск');
  const box = await session.waitForSelector('.search_input', 15000);
  await session.clear(box);
  await session.type(box, title.titles.russian);
  await session.waitForSelector(`.search-page .title-card[data-title-id="${titleId}"]`, 20000);
  await beforeOpening();
  await clickCard(session, titleId);
  return title;
}

const playerShown = (session) => session.waitForSelector('[data-testid="player-screen"] video', 15000);

// Opens the title's page and presses its watch button. With `watchSave` the service first holds
// that position, and the button must show it before it is pressed.
export async function openPlayer(session, service, titleId, watchSave) {
  await openTitle(session, service, titleId, () => watchSave && saveProgress(service, watchSave));
  const label = watchSave && `${watchSave.episode} эп. (${minutesAndSeconds(watchSave.time)})`;
  await waitForTitlePage(session, titleId, (page) => !label || page.buttons[0] === label, label || 'the watch button');
  await session.click(await session.find('.immersive-list-watch-button'));
  await playerShown(session);
}

// Opens the title's page and clicks the row of the episode with this number.
export async function startEpisode(session, service, titleId, number) {
  await openTitle(session, service, titleId);
  await waitForTitlePage(session, titleId, (page) => page.episodes.length > 0, 'the episode rows');
  await clickText(session, '.immersive-list-episode', `${number} эпизод`);
  await playerShown(session);
}

export const videoState = (session) =>
  session.execute(`const v = document.querySelector('.video_container_video');
    return v && { time: v.currentTime, duration: v.duration, rate: v.playbackRate, paused: v.paused, src: v.currentSrc, volume: v.volume,
      frames: v.getVideoPlaybackQuality ? v.getVideoPlaybackQuality().totalVideoFrames : 0,
      width: v.videoWidth, ready: v.readyState, seeking: v.seeking,
      buffered: [...Array(v.buffered.length).keys()].map((i) => [v.buffered.start(i), v.buffered.end(i)]) };`);

// Waits until the video plays past `seconds` with decoded frames on screen.
export async function playsPast(session, seconds, what = `playback past ${seconds} s`) {
  return session.waitFor(
    async () => {
      const state = await videoState(session);
      const playing = state && !state.paused && state.time > seconds && state.width > 0 && state.frames > 0 && state.ready >= 2;
      // The state seen last is told when the wait runs out.
      if (!playing) throw new Error(JSON.stringify(state));
      return state;
    },
    what,
    40000,
  );
}

export const playerMessage = (session) =>
  session.execute(`const pill = document.querySelector('.player_alert'); return pill ? pill.textContent : null;`);

// From now on every text the player's message pill shows is kept in the page (the one it shows
// now first), so that a message cleared by an earlier message's timer is not missed.
export const recordPlayerMessages = (session) =>
  session.execute(`const pill = document.querySelector('.player_alert');
    window.shownMessages = [pill.textContent];
    new MutationObserver(() => window.shownMessages.push(pill.textContent))
      .observe(pill, { childList: true, characterData: true, subtree: true });`);

// Waits until the pill has shown `text` since the recording began.
export const messageShown = (session, text) =>
  session.waitFor(async () => {
    const shown = await session.execute('return window.shownMessages');
    if (!shown.includes(text)) throw new Error(JSON.stringify(shown));
    return true;
  }, `the message "${text}"`, 20000);

// Clicks (a WebDriver click) the first element matching the selector whose text contains `text`,
// or whose whole trimmed text matches it when it is a regular expression. The text is read from
// the document, so that controls faded out while the video plays are found too.
export async function clickText(session, selector, text) {
  const pattern = text instanceof RegExp ? { source: text.source, flags: text.flags } : null;
  const found = await session.waitFor(async () => {
    const element = await session.execute(
      `const [selector, text, pattern] = arguments;
       const matches = (shown) => (pattern ? new RegExp(pattern.source, pattern.flags).test(shown.trim()) : shown.includes(text));
       return [...document.querySelectorAll(selector)].find((e) => matches(e.textContent)) || null;`,
      [selector, pattern ? null : text, pattern],
    );
    return element && element[ELEMENT];
  }, `${selector} with "${text}"`);
  await session.click(found);
}

// The targets (path and query) of the requests the service received that hold `part`.
export const fetched = async (service, part) =>
  (await requests(service, { contains: part, method: 'GET' })).map((entry) => entry.path);

// Calls the player's MPRIS interface on the bus (from signedInApp's `ownBus`), as the desktop's
// media keys do; the answer, or the error text when the call fails.
function mpris(bus, method, args) {
  try {
    return execFileSync('gdbus', ['call', '--address', bus.address, '--dest', 'org.mpris.MediaPlayer2.kivora',
      '--object-path', '/org/mpris/MediaPlayer2', '--method', method, ...args],
      { encoding: 'utf8', timeout: 10000, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    return `error: ${error.stderr || error.message}`;
  }
}

export const mprisCall = (bus, method, ...args) => mpris(bus, `org.mpris.MediaPlayer2.Player.${method}`, args);

export const mprisProperty = (bus, name) =>
  mpris(bus, 'org.freedesktop.DBus.Properties.Get', ['org.mpris.MediaPlayer2.Player', name]);
