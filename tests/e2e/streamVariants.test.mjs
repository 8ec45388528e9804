// The stream kinds real hosts serve, each given to the client's own player as the episode's only
// source: every one plays and seeks (a codec the machine cannot decode is told, with its way to
// ask again, without loading the stream over and over).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { openPlayer, playsPast, recordPlayerMessages, videoState } from './lib/player.mjs';
import { mouse, moveTo, pointAlong, press, release } from './lib/pointer.mjs';
import { requests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const TITLE_ID = 40;
const HEVC = 'video/mp4; codecs="hvc1.1.6.L93.B0"';
// Segments of the encrypted stream go out in 16 KiB pieces, about 3 MB/s, as a real server sends.
const IN_PIECES = { piece_bytes: 16384, piece_ms: 5 };

// name, stream under the service's media folder, where to seek (a fraction of the length),
// and what else the variant needs
const VARIANTS = [
  ['MPEG-TS', 'ts/index.m3u8', 0.6],
  ['fMP4 with an init section', 'fmp4/index.m3u8', 0.6],
  ['a master playlist over three renditions', 'master/index.m3u8', 0.6],
  ['AES-128 with a key URI, arriving in pieces', 'aes/index.m3u8', 0.6, { pieces: true }],
  ['a discontinuity with restarting timestamps', 'discontinuity/index.m3u8', 0.75],
  ['a first timestamp of 10 s', 'offset/index.m3u8', 0.6],
  ['a 24-minute episode in 2 s segments', 'long/index.m3u8', 1200 / 1440],
  ['video without audio', 'noaudio/index.m3u8', 0.6],
  ['CRLF playlists', 'crlf/index.m3u8', 0.6],
  ['a plain mp4', 'mp4/clip.mp4', 0.6],
  ['HEVC in fMP4', 'hevc/index.m3u8', 0.5, { codec: HEVC }],
  ['HEVC in MPEG-TS', 'hevc-ts/index.m3u8', 0.5, { codec: HEVC }],
];

// The episode's own-upload list holds just this stream.
async function offerOnly(service, stream) {
  await service.clearFaults();
  const source = { quality: 720, src: stream, uploader: 'Тест', translation: 'AniLibria' };
  await service.fault({ path: `/vs/kodik/additional/${TITLE_ID}/1`, body: JSON.stringify([source]) });
}

// Clicks the timeline at the fraction and waits for playback on from there.
async function seekAlong(session, fraction, what) {
  const { duration } = await videoState(session);
  const point = await pointAlong(session, '.ui_timeline', fraction);
  const target = Math.round(duration * point.fraction);
  await mouse(session, moveTo(point), press, release);
  const after = await playsPast(session, target + 0.5, `${what} after the seek to ${target} s`);
  assert.ok(after.time < target + 8, `${what} played on from ${target} s, not from ${after.time} s`);
}

describe('stream variants', () => {
  const app = signedInApp({ composited: true });

  for (const [name, path, seekFraction, { pieces, codec } = {}] of VARIANTS) {
    it(`plays and seeks ${name}`, async () => {
      const { session, service } = app;
      const stream = `${service.base}/media/variants/${path}`;
      await offerOnly(service, stream);
      if (pieces) await service.fault({ path: '/media/variants/aes/', prefix: true, ...IN_PIECES });
      const decodable = !codec || (await session.execute('return MediaSource.isTypeSupported(arguments[0])', [codec]));

      await openPlayer(session, service, TITLE_ID);
      await recordPlayerMessages(session);
      if (!decodable) {
        await session.waitForSelector('.player_failure_reason', 20000);
        assert.equal(await session.execute('return document.querySelector(".player_failure_reason").textContent'), 'Формат видео не поддерживается');
        assert.ok(await session.find('.player_failure_retry'), 'the way to ask again');
        // a recovery loop asks for the first segment many times a second
        const folder = new URL('.', stream).pathname;
        const asked = (await requests(service, { contains: folder, method: 'GET' })).length;
        assert.ok(asked < 10, `${asked} requests for the stream`);
        return;
      }

      await playsPast(session, 1, name);
      assert.ok((await requests(service, { contains: new URL(stream).pathname, method: 'GET' })).length > 0, 'the stream was asked for');
      await seekAlong(session, seekFraction, name);
      const shown = await session.execute('return window.shownMessages');
      assert.ok(!shown.includes('Произошла ошибка загрузки.'), `messages: ${JSON.stringify(shown)}`);
    });
  }
});
