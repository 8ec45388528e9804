// Steps of the player journeys: opening the player as the title page does, and reading the
// video element.
import { execFileSync } from 'node:child_process';

import { requests } from './requestLog.mjs';

// Opens page "player" the way the title page's watch button does: the title becomes current,
// the page properties carry its id and the saved position, then the page changes. The page's
// store is reached through React's root (test-only; the product has no hook for it).
const dispatchScript = (actions) => `const root = document.getElementById('root');
     const key = Object.keys(root).find((name) => name.startsWith('__reactContainer$'));
     const queue = [root[key]];
     let store;
     while (queue.length && !store) {
       const fiber = queue.shift();
       if (!fiber) continue;
       if (fiber.memoizedProps && fiber.memoizedProps.store && fiber.memoizedProps.store.dispatch) store = fiber.memoizedProps.store;
       queue.push(fiber.child, fiber.sibling);
     }
     ${actions}`;

export async function openPlayer(session, service, titleId, watchSave) {
  const [title] = await (await fetch(`${service.base}/api/anime/ids?ids=${titleId}`)).json();
  await session.execute(
    dispatchScript(`const [title, watchSave] = arguments;
     store.dispatch({ type: 'common/setCurrentAnime', payload: title });
     store.dispatch({ type: 'common/setPageProps', payload: watchSave ? { id: title.id, watch_save: watchSave } : { id: title.id } });
     store.dispatch({ type: 'common/setPage', payload: 'player' });`),
    [title, watchSave ?? null],
  );
  await session.waitForSelector('[data-testid="player-screen"] video', 15000);
}

export const videoState = (session) =>
  session.execute(`const v = document.querySelector('.video_container_video');
    return v && { time: v.currentTime, paused: v.paused, src: v.currentSrc, volume: v.volume,
      frames: v.getVideoPlaybackQuality ? v.getVideoPlaybackQuality().totalVideoFrames : 0,
      width: v.videoWidth, ready: v.readyState };`);

// Waits until the video plays past `seconds` with a decoded frame on screen.
export async function playsPast(session, seconds, what = `playback past ${seconds} s`) {
  return session.waitFor(
    async () => {
      const state = await videoState(session);
      return state && !state.paused && state.time > seconds && state.width > 0 && state.ready >= 2 && state;
    },
    what,
    40000,
  );
}

export const playerMessage = (session) =>
  session.execute(`const pill = document.querySelector('.player_alert'); return pill ? pill.textContent : null;`);

// Clicks the first element matching the selector whose text contains `text`.
export async function clickText(session, selector, text) {
  await session.waitFor(
    () =>
      session.execute(
        `const found = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
         if (!found) return false;
         found.click();
         return true;`,
        [selector, text],
      ),
    `${selector} with "${text}"`,
  );
}

const KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Escape: '\uE00C' };

// Presses and releases one key, as a viewer does.
export function pressKey(session, key) {
  const value = KEYS[key] ?? key;
  return session.command('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
  });
}

// The targets (path and query) of the requests the service received that hold `part`.
export const fetched = async (service, part) =>
  (await requests(service, { contains: part, method: 'GET' })).map((entry) => entry.path);

// Leaves the player for another page, as the title bar's home button does.
export async function openPage(session, page) {
  await session.execute(dispatchScript(`store.dispatch({ type: 'common/setPage', payload: arguments[0] });`), [page]);
}

// Calls the player's MPRIS interface on the session bus, as the desktop's media keys do; the
// answer, or the error text when the call fails.
export function mprisCall(method, ...args) {
  try {
    return execFileSync('gdbus', ['call', '--session', '--dest', 'org.mpris.MediaPlayer2.kivora',
      '--object-path', '/org/mpris/MediaPlayer2', '--method', `org.mpris.MediaPlayer2.Player.${method}`, ...args],
      { encoding: 'utf8', timeout: 10000, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    return `error: ${error.stderr || error.message}`;
  }
}

export function mprisProperty(name) {
  try {
    return execFileSync('gdbus', ['call', '--session', '--dest', 'org.mpris.MediaPlayer2.kivora',
      '--object-path', '/org/mpris/MediaPlayer2', '--method', 'org.freedesktop.DBus.Properties.Get',
      'org.mpris.MediaPlayer2.Player', name], { encoding: 'utf8', timeout: 10000, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    return `error: ${error.stderr || error.message}`;
  }
}
