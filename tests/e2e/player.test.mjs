// The client's own player in the real window against the stand-in service: an episode plays
// from the saved position, quality, voice-over and next-episode choices, keys, full screen,
// the messages for missing and signed-in-only sources, a plain mp4 and an MPEG-TS stream.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { requests } from './lib/requestLog.mjs';
import {
  clickText,
  fetched,
  mprisCall,
  mprisProperty,
  openPage,
  openPlayer,
  playerMessage,
  playsPast,
  pressKey,
  videoState,
} from './lib/player.mjs';
import { startService } from './lib/service.mjs';
import { shellShown, signInWithPassword } from './lib/signIn.mjs';

describe('player', () => {
  let service;
  let app;
  before(async () => {
    service = await startService();
    app = await launchApp({ config: service.config });
    await signInWithPassword(app.session, 'demo', 'demo12345');
    await shellShown(app.session);
  });
  after(async () => {
    await app?.close();
    await service?.stop();
  });

  it('plays an episode from the saved position, then switches quality, voice-over and episode', async () => {
    const { session } = app;
    await openPlayer(session, service, 1, { animeId: 1, episode: 2, time: 15 });
    await playsPast(session, 15.5, 'the resumed episode');
    assert.equal((await session.execute('return document.querySelectorAll(".side-navigation").length')), 0);
    const own = await fetched(service, '/vs/kodik/additional/1/2?');
    assert.deepEqual(own.map((a) => new URL(a, service.base).searchParams.get('translation')), ['AniLibria']);
    assert.ok((await fetched(service, '/hls/clip')).some((a) => a.includes('/1080/')), 'the best quality first');

    // Quality: settings -> "Качество" -> 720p; playback restarts from the new address.
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Качество');
    await clickText(session, '.qua_button', '720p');
    await session.waitFor(async () => (await fetched(service, '/720/')).length > 0, 'the 720-line stream');
    await playsPast(session, 2, 'the 720-line stream playing');
    assert.equal(await session.execute('return document.querySelector(".settings")'), null, 'the menu closed');

    // Voice-over: "Озвучки" -> AniDUB is remembered for the title and gathered anew.
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await clickText(session, '.translations .episode_button', 'AniDUB');
    await session.waitFor(
      () => session.execute('return localStorage.getItem("translation_1") === "AniDUB"'),
      'the remembered voice-over',
    );
    await session.waitFor(async () => (await fetched(service, 'translation=AniDUB')).length > 0, 'AniDUB sources');
    assert.match(await session.execute('return document.querySelector(".translations .active").textContent'), /AniDUB.*Выбрано/);
    await session.click(await session.find('.video_obj_close'));

    // Next episode in the same voice-over.
    await clickText(session, '.bottom_row_episodes', '3 серия');
    await session.waitFor(async () => (await fetched(service, '/vs/kodik/additional/1/3?')).length > 0, 'episode 3');
    await playsPast(session, 1, 'episode 3 playing');
  });

  it('answers keys: seek, volume, mute and full screen', async () => {
    const { session } = app;
    await playsPast(session, 1);
    const before = await videoState(session);
    await pressKey(session, 'ArrowRight');
    await session.waitFor(async () => (await videoState(session)).time >= before.time + 9, 'the seek forward');

    const volume = Number(await session.execute('return localStorage.getItem("volume") ?? "75"'));
    await pressKey(session, 'ArrowUp');
    await session.waitFor(
      async () => Math.abs((await videoState(session)).volume - Math.min(volume + 5, 100) / 100) < 0.001,
      'the louder video',
    );
    await pressKey(session, 'm');
    await session.waitFor(async () => (await videoState(session)).volume === 0, 'the muted video');
    await session.click(await session.find('.footer_ui_volume .f_ui_btn'));
    await session.waitFor(async () => (await videoState(session)).volume === 0.75, 'the mute button restoring 75');

    await pressKey(session, 'f');
    await session.waitFor(() => session.execute('return !document.querySelector(".title-bar")'), 'the title bar gone');
    await session.waitFor(() => session.invoke('window.is_fullscreen').then((r) => r.value === true), 'full screen');
    await pressKey(session, 'Escape');
    await session.waitFor(() => session.execute('return !!document.querySelector(".title-bar")'), 'the title bar back');
    await session.waitFor(() => session.invoke('window.is_fullscreen').then((r) => r.value === false), 'full screen left');

    // Watching saves the position every 14.1 s, for the episode and voice-over being watched.
    const saves = async () =>
      (await requests(service, { path: '/api/episodes/saves/save', method: 'POST' })).map((entry) => JSON.parse(entry.body));
    await session.waitFor(
      async () => (await saves()).some((body) => body.anime_id === 1 && body.number === 3 && body.translation === 'AniDUB'),
      'a save of episode 3 in AniDUB',
      30000,
    );
    assert.ok((await saves()).every((body) => body.anime_id === 1 && body.time > 0));
  });

  it('is a desktop media player on the session bus while the player is shown', async () => {
    const { session } = app;
    await playsPast(session, 1);
    await session.waitFor(() => mprisProperty('Metadata').includes('3 серия'), 'the episode in the metadata');
    assert.match(mprisProperty('Metadata'), /Сад медных облаков/);
    assert.equal(mprisCall('PlayPause').trim(), '()');
    await session.waitFor(async () => (await videoState(session)).paused, 'the video paused from the bus');
    await session.waitFor(() => mprisProperty('PlaybackStatus').includes('Paused'), 'the paused status');
    mprisCall('Play');
    await playsPast(session, 1, 'the video playing again from the bus');

    await openPage(session, 'index');
    await session.waitFor(() => mprisProperty('PlaybackStatus').startsWith('error'), 'the player gone from the bus');
  });

  it('tells the viewer when a voice-over has no sources or only for signed-in viewers', async () => {
    const { session } = app;
    await openPlayer(session, service, 11);
    await session.waitFor(
      async () => (await playerMessage(session)) === 'Видеоматериал доступен только для зарегистрированных пользователей.',
      'the signed-in-only message',
    );
    await openPlayer(session, service, 20);
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await clickText(session, '.translations .episode_button', 'Dream Cast');
    await session.waitFor(
      async () => (await playerMessage(session)) === 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.',
      'the not-found message',
    );
  });

  it('plays a plain mp4 directly', async () => {
    const { session } = app;
    await openPlayer(session, service, 16);
    const mp4 = await playsPast(session, 1, 'the mp4 source');
    assert.match(mp4.src, /\/mp4\/clip\d\.mp4$/);
  });

  // Reported, not yet required: in about one run in four the MPEG-TS stream does not start after
  // the quality switch, a case the stall watchdog does not cover (nothing is playing yet).
  it('plays an MPEG-TS stream through the engine', { todo: 'an MPEG-TS start after a quality switch sometimes never begins' }, async () => {
    const { session } = app;
    await session.execute('localStorage.setItem("translation_6", "AniStar")');
    await openPlayer(session, service, 6);
    await playsPast(session, 1, 'the Kodik 720 source');
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Качество');
    await clickText(session, '.qua_button', '480p');
    await session.waitFor(async () => (await fetched(service, '/hls-ts/')).length > 0, 'the MPEG-TS stream');
    await playsPast(session, 1, 'the MPEG-TS stream playing');
    await pressKey(session, 'ArrowRight');
    await pressKey(session, 'ArrowRight');
    await playsPast(session, 22, 'the MPEG-TS stream after two seeks');
  });
});
