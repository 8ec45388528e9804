import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import {
  FAILURE,
  initialView,
  NOT_FOUND_MESSAGE,
  ONLY_AUTH_MESSAGE,
  PlaybackController,
  type PlaybackView,
} from './PlaybackController';
import { loadingShown, underway } from './playbackShown';
import { ByteArrivals } from './arrivals';
import { freshStarvation, starvedTooLong } from './starvation';

describe('a chosen source that does not play', () => {
  fakeHostForEachTest();
  quietConsole();
  let video: HTMLVideoElement;
  let view: PlaybackView;
  let messages: string[];
  let reachable: boolean;
  let requests: RecordedRequest[];
  let controller: PlaybackController;
  beforeEach(() => {
    vi.useFakeTimers();
    // the test's DOM leaves out the ready-state names the controller compares with
    Object.defineProperty(HTMLMediaElement, 'HAVE_FUTURE_DATA', { value: 3, configurable: true });
    requests = installRecordingFetch();
    video = document.createElement('video');
    view = initialView();
    messages = [];
    reachable = true;
    controller = new PlaybackController({
      onView: (change) => (view = { ...view, ...change }),
      showMessage: (text) => messages.push(text),
      onActivity: () => undefined,
      onFirstStart: () => undefined,
      serviceReachable: () => reachable,
    });
    controller.attach(video);
  });
  afterEach(() => {
    controller.detach();
    vi.useRealTimers();
  });

  // The previous choice plays from a plain file, well into it.
  async function playing() {
    video.src = 'http://media.test/previous.mp4';
    await video.play();
    controller.live.position = 300;
    view = { ...view, position: 300, duration: 1440, durationKnown: true, paused: false };
    messages = [];
  }

  it.each([
    ['no address', undefined, NOT_FOUND_MESSAGE, FAILURE.notFound],
    ['an empty address', '', NOT_FOUND_MESSAGE, FAILURE.notFound],
    ['sources for signed-in viewers only', 'only_auth', ONLY_AUTH_MESSAGE, FAILURE.onlyAuth],
  ])('with %s stops the previous one and keeps the reason', async (_, address, message, reason) => {
    await playing();
    controller.startPlayback(address);
    expect(video.paused).toBe(true);
    expect(video.hasAttribute('src')).toBe(false);
    expect(messages).toEqual([message]);
    expect(view).toMatchObject({
      failure: reason,
      paused: true,
      position: 0,
      durationKnown: false,
    });
    expect(controller.live).toMatchObject({ position: 0, paused: true });

    controller.clearFailure();
    expect(view.failure).toBe('');
  });

  const reports = () =>
    requests
      .filter((request) => request.url.endsWith('reports/catch/'))
      .map((request) => JSON.parse(String(request.body)));

  it('counts a source without a frame to play or a byte for more than 20 s as failed, keeps the place and reports it', async () => {
    await playing();
    controller.startPlayback('http://media.test/stuck/index.m3u8');
    await vi.advanceTimersByTimeAsync(20_000);
    expect(view.failure).toBe('');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(view.failure).toBe(FAILURE.starved);
    expect(video.paused).toBe(true);
    // the element keeps what it had, and the position stays where the viewer was
    expect(video.hasAttribute('src')).toBe(true);
    expect(controller.live.position).toBe(300);
    expect(view.position).toBe(300);
    await vi.waitFor(() => expect(reports()).toHaveLength(1));
    expect(reports()[0]).toEqual({
      classification: 'v3_playback;',
      error: 'stall; 0.0 s; http://media.test/stuck/index.m3u8',
    });
    // given up: no second report
    await vi.advanceTimersByTimeAsync(30_000);
    expect(reports()).toHaveLength(1);
  });

  it('waits for a source whose bytes keep coming, however slowly, and fails it 20 s after they stop', async () => {
    controller.startPlayback('http://media.test/slow/index.m3u8');
    for (let second = 0; second < 60; second += 5) {
      video.dispatchEvent(new Event('progress'));
      await vi.advanceTimersByTimeAsync(5_000);
    }
    expect(view.failure).toBe('');
    await vi.advanceTimersByTimeAsync(16_000);
    expect(view.failure).toBe('');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(view.failure).toBe(FAILURE.starved);
  });

  it('does not blame the source while the service does not answer', async () => {
    reachable = false;
    controller.startPlayback('http://media.test/stuck/index.m3u8');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(view.failure).toBe('');
    reachable = true;
    await vi.advanceTimersByTimeAsync(19_000);
    expect(view.failure).toBe('');
    await vi.advanceTimersByTimeAsync(3_000);
    expect(view.failure).toBe(FAILURE.starved);
  });

  it("counts the position as the viewer's only once the new source plays where it was sent", async () => {
    await playing();
    controller.startPlayback('http://media.test/next/index.m3u8');
    expect(controller.live.resumed).toBe(false);
    // asked before the source can play: the element still stands at its start
    controller.seekTo(300);
    video.currentTime = 0.4;
    video.dispatchEvent(new Event('timeupdate'));
    expect(controller.live).toMatchObject({ position: 300, resumed: false });

    Object.defineProperty(video, 'readyState', { value: 4 });
    video.dispatchEvent(new Event('canplay'));
    video.dispatchEvent(new Event('playing'));
    video.dispatchEvent(new Event('timeupdate'));
    expect(video.currentTime).toBe(300);
    expect(controller.live).toMatchObject({ position: 300, resumed: true });

    // a new attempt: not the viewer's again until it plays
    controller.clearFailure();
    expect(controller.live.resumed).toBe(false);
  });
});

describe('starvedTooLong', () => {
  // Looks of [ms, wanted, hasFutureData, bytes received so far]; the service answers throughout.
  const looks = (samples: [number, boolean, boolean, number][]) => {
    const state = freshStarvation(0);
    return samples.map(([now, wanted, hasFutureData, received]) =>
      starvedTooLong(state, { wanted, hasFutureData, received }, true, now),
    );
  };
  it.each([
    [
      'starving 21 s without a byte fails',
      [
        [10_000, true, false, 0],
        [21_000, true, false, 0],
      ],
      [false, true],
    ],
    [
      'bytes trickling in keep it waiting; silence after them fails 20 s later',
      [
        [15_000, true, false, 100],
        [30_000, true, false, 180],
        [45_000, true, false, 260],
        [60_000, true, false, 260],
        [66_000, true, false, 260],
      ],
      [false, false, false, false, true],
    ],
    [
      'a frame to play starts the count anew',
      [
        [15_000, true, true, 0],
        [30_000, true, false, 0],
        [36_000, true, false, 0],
      ],
      [false, false, true],
    ],
    [
      'a pause by the viewer is no starvation',
      [
        [15_000, false, false, 0],
        [30_000, true, false, 0],
      ],
      [false, false],
    ],
  ] as [string, [number, boolean, boolean, number][], boolean[]][])(
    '%s',
    (_, samples, expected) => {
      expect(looks(samples)).toEqual(expected);
    },
  );
});

describe('ByteArrivals', () => {
  const stats = (loaded = 0) => ({ loaded, aborted: false, loading: { end: 0 } });
  it('grows with the bytes of each load as they come, counts a new attempt from 0 and forgets what failed', () => {
    const arrivals = new ByteArrivals();
    const fragment = { stats: stats() };
    arrivals.watch(fragment);
    expect(arrivals.total()).toBe(0);
    fragment.stats.loaded = 4000;
    expect(arrivals.total()).toBe(4000);
    expect(arrivals.total()).toBe(4000);
    // the engine tries again with fresh statistics
    fragment.stats = stats(1000);
    expect(arrivals.total()).toBe(5000);
    fragment.stats.loaded = 9000;
    fragment.stats.loading.end = 1;
    expect(arrivals.total()).toBe(13000);
    fragment.stats.loaded = 20000;
    expect(arrivals.total()).toBe(13000);

    // an answer that failed (the error page of a 404) is no progress
    const refused = { stats: stats() };
    arrivals.watch(refused);
    refused.stats.loaded = 120;
    arrivals.forget(refused);
    expect(arrivals.total()).toBe(13000);
  });
});

describe('the placeholder length', () => {
  it.each([
    [
      'the placeholder before any report',
      { position: 12, duration: 3599, durationKnown: false, buffering: false },
      false,
      true,
    ],
    [
      'a reported length of 3599 s',
      { position: 12, duration: 3599, durationKnown: true, buffering: false },
      true,
      false,
    ],
    [
      'a known length at position 0',
      { position: 0, duration: 1440, durationKnown: true, buffering: false },
      false,
      false,
    ],
    [
      'buffering',
      { position: 12, duration: 1440, durationKnown: true, buffering: true },
      false,
      true,
    ],
    [
      'a position that is no number',
      { position: NaN, duration: 1440, durationKnown: true, buffering: false },
      false,
      true,
    ],
  ])('%s', (_, shown, isUnderway, spinner) => {
    expect(underway(shown)).toBe(isUnderway);
    expect(loadingShown(shown)).toBe(spinner);
  });
});
