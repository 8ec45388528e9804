import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../core/testing/fakeHostForEachTest';
import { quietConsole } from '../../core/testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../core/testing/recordingFetch';
import {
  FAILURE,
  initialView,
  NOT_FOUND_MESSAGE,
  ONLY_AUTH_MESSAGE,
  PlaybackController,
  type PlaybackView,
} from './PlaybackController';
import { loadingShown, underway } from './playbackShown';
import { starvedTooLong } from './starvation';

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

  it('counts a source without a frame to play for more than 20 s as failed and reports it', async () => {
    controller.startPlayback('http://media.test/stuck/index.m3u8');
    await vi.advanceTimersByTimeAsync(20_000);
    expect(view.failure).toBe('');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(view.failure).toBe(FAILURE.starved);
    expect(video.paused).toBe(true);
    await vi.waitFor(() => expect(reports()).toHaveLength(1));
    expect(reports()[0]).toEqual({
      classification: 'v3_playback;',
      error: 'stall; 0.0 s; http://media.test/stuck/index.m3u8',
    });
    // given up: no second report
    await vi.advanceTimersByTimeAsync(30_000);
    expect(reports()).toHaveLength(1);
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
});

describe('starvedTooLong', () => {
  const looks = (samples: [number, boolean, boolean][]) => {
    const state = { lastFedAt: 0 };
    return samples.map(([now, wanted, hasFutureData]) =>
      starvedTooLong(state, { wanted, hasFutureData }, true, now),
    );
  };
  it.each([
    [
      'starving 21 s fails',
      [
        [10_000, true, false],
        [21_000, true, false],
      ],
      [false, true],
    ],
    [
      'a frame to play starts the count anew',
      [
        [15_000, true, true],
        [30_000, true, false],
        [36_000, true, false],
      ],
      [false, false, true],
    ],
    [
      'a pause by the viewer is no starvation',
      [
        [15_000, false, false],
        [30_000, true, false],
      ],
      [false, false],
    ],
  ] as [string, [number, boolean, boolean][], boolean[]][])('%s', (_, samples, expected) => {
    expect(looks(samples)).toEqual(expected);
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
