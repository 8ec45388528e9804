import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { FAILURE, initialView, PlaybackController, type PlaybackView } from './PlaybackController';

// A stand-in for the HLS engine: it records what the player asks of it and lets the test raise
// its events. A destroyed engine, like the real one, raises nothing more.
const engines = vi.hoisted(() => {
  type Handler = (event: string, data: unknown) => void;
  class FakeEngine {
    static isSupported = () => true;
    media: HTMLMediaElement | null = null;
    destroyed = false;
    readonly calls: string[] = [];
    private readonly handlers = new Map<string, Handler[]>();
    constructor() {
      created.push(this);
    }
    on(event: string, handler: Handler) {
      this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
    }
    emit(event: string, data: unknown) {
      if (this.destroyed) return;
      this.handlers.get(event)?.forEach((handler) => handler(event, data));
    }
    loadSource(address: string) {
      this.calls.push(`load ${address}`);
    }
    attachMedia(media: HTMLMediaElement) {
      this.media = media;
    }
    detachMedia() {
      this.media = null;
    }
    recoverMediaError() {
      this.calls.push('recover');
    }
    stopLoad() {}
    startLoad() {}
    destroy() {
      this.destroyed = true;
      this.media = null;
    }
  }
  const created: FakeEngine[] = [];
  return { FakeEngine, created };
});

vi.mock('hls.js', async (original) => ({
  ...(await original<typeof import('hls.js')>()),
  default: engines.FakeEngine,
}));

// The ready states, which the test document's element class lacks.
Object.assign(HTMLMediaElement, { HAVE_CURRENT_DATA: 2, HAVE_FUTURE_DATA: 3 });

const mediaError = (details: string) => ({ fatal: true, type: 'mediaError', details });

describe('engine failures', () => {
  fakeHostForEachTest();
  quietConsole();
  let video: HTMLVideoElement;
  let view: PlaybackView;
  let messages: string[];
  let requests: RecordedRequest[];
  let controller: PlaybackController;
  const engine = () => engines.created[engines.created.length - 1];
  const reports = () =>
    requests
      .filter((request) => request.url.endsWith('reports/catch/'))
      .map((request) => JSON.parse(String(request.body)).error);
  const standAt = (seconds: number) => {
    video.currentTime = seconds;
    video.dispatchEvent(new Event('timeupdate'));
  };

  beforeEach(() => {
    vi.useFakeTimers();
    engines.created.length = 0;
    requests = installRecordingFetch();
    video = document.createElement('video');
    view = initialView();
    messages = [];
    controller = new PlaybackController({
      onView: (change) => (view = { ...view, ...change }),
      showMessage: (text) => messages.push(text),
      onActivity: () => undefined,
      onFirstStart: () => undefined,
      serviceReachable: () => true,
    });
    controller.attach(video);
  });
  afterEach(() => {
    controller.detach();
    vi.useRealTimers();
  });

  it('recovers once; the same media error again fails the source and loads nothing more until asked', async () => {
    controller.startPlayback('http://media.test/a/index.m3u8');
    engine().emit('hlsError', mediaError('bufferAppendError'));
    expect(engine().calls).toEqual(['load http://media.test/a/index.m3u8', 'recover']);
    expect(messages.filter(Boolean)).toEqual(['Произошла ошибка загрузки.']);

    engine().emit('hlsError', mediaError('bufferAppendError'));
    const failed = engine();
    expect(failed.destroyed).toBe(true);
    expect(failed.calls).toEqual(['load http://media.test/a/index.m3u8', 'recover']);
    expect(view.failure).toBe(FAILURE.engine);
    await vi.waitFor(() =>
      expect(reports()).toEqual(['media; bufferAppendError; http://media.test/a/index.m3u8']),
    );
    // the engine is gone: the watchdog and later errors start nothing
    failed.emit('hlsError', mediaError('bufferAppendError'));
    await vi.advanceTimersByTimeAsync(30_000);
    expect(engines.created).toHaveLength(1);
    expect(reports()).toHaveLength(1);

    // "Повторить" gathers again: a fresh engine loads the source
    controller.startPlayback('http://media.test/a/index.m3u8');
    expect(engines.created).toHaveLength(2);
    expect(engine().calls).toEqual(['load http://media.test/a/index.m3u8']);
  });

  it('gives a media error that comes after playback moved on a recovery of its own', () => {
    controller.startPlayback('http://media.test/a/index.m3u8');
    engine().emit('hlsError', mediaError('bufferAppendError'));
    standAt(0.5);
    engine().emit('hlsError', mediaError('bufferAppendError'));
    expect(view.failure).toBe(FAILURE.engine);

    controller.startPlayback('http://media.test/a/index.m3u8');
    engine().emit('hlsError', mediaError('bufferAppendError'));
    standAt(12);
    engine().emit('hlsError', mediaError('bufferAppendError'));
    expect(engine().calls.filter((call) => call === 'recover')).toHaveLength(2);
    expect(engine().destroyed).toBe(false);
  });

  it.each([
    ['codecs the machine lacks, at once', ['manifestIncompatibleCodecsError']],
    [
      'a stream the engine cannot parse, after one recovery',
      ['fragParsingError', 'fragParsingError'],
    ],
  ])('tells %s as an unsupported format, keeping the place', (_, errors) => {
    controller.startPlayback('http://media.test/hevc/index.m3u8');
    controller.seekTo(754);
    errors.forEach((details) => engine().emit('hlsError', mediaError(details)));
    expect(view.failure).toBe(FAILURE.unsupported);
    expect(engine().destroyed).toBe(true);
    // the reason and "Повторить" are not held behind the message pill
    expect(messages[messages.length - 1]).toBe('');
    // the engine took its source from the element; the retry resumes where the viewer was
    video.currentTime = 0;
    video.dispatchEvent(new Event('timeupdate'));
    expect(controller.live.position).toBe(754);
    expect(view.position).toBe(754);
    expect(view.paused).toBe(true);
  });

  it('fails at a segment the service refused once playback runs out of data there', async () => {
    controller.startPlayback('http://media.test/gap/index.m3u8');
    await video.play();
    engine().emit('hlsError', {
      fatal: false,
      type: 'networkError',
      details: 'fragLoadError',
      frag: { start: 20, duration: 4 },
      response: { code: 404 },
    });
    standAt(12);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(view.failure).toBe('');

    standAt(19.6);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(view.failure).toBe(FAILURE.missingPart);
    await vi.waitFor(() =>
      expect(reports()).toEqual(['missing; 20.0 s; http://media.test/gap/index.m3u8']),
    );
  });

  it('plays another quality on from where the last one stood', () => {
    controller.startPlayback('http://media.test/1080/index.m3u8');
    standAt(300);
    controller.switchSource('http://media.test/720/index.m3u8');
    expect(engine().calls).toContain('load http://media.test/720/index.m3u8');
    expect(view.position).toBe(300);
    Object.defineProperties(video, {
      readyState: { value: HTMLMediaElement.HAVE_FUTURE_DATA },
      duration: { value: 1440 },
    });
    video.currentTime = 0.1;
    video.dispatchEvent(new Event('canplay'));
    expect(video.currentTime).toBe(300);
  });
});
