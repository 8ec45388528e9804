import Hls, { Events, type ErrorData, type FragLoadingData, type MediaAttachedData } from 'hls.js';

import { getPreference, setPreference } from '../../core/persistence/preferenceStore';
import { DEFAULT_VOLUME, PreferenceKey } from '../../core/persistence/storageKeys';
import { sendErrorReport } from '../sources/sendErrorReport';
import { ONLY_AUTH } from '../sources/videoSource';
import { ByteArrivals } from './arrivals';
import { clearSourceBuffer } from './clearSourceBuffer';
import { ENGINE_CONFIG } from './engineConfig';
import { engineErrorAction } from './engineErrorAction';
import { engineSupported } from './engineSupport';
import { freshRecovery, mediaErrorStep, noteProgress, UNSUPPORTED_REASON } from './mediaRecovery';
import { missingPartOf, missingPartReached, type MissingPart } from './missingParts';
import { clampVolume, seekTarget } from './seekTarget';
import { freshStallState, sampleOf, STALL_CHECK_MS, stallNudgeTarget } from './stallWatchdog';
import { freshStarvation, starvedTooLong } from './starvation';

export const NOT_FOUND_MESSAGE = 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.';
export const ONLY_AUTH_MESSAGE =
  'Видеоматериал доступен только для зарегистрированных пользователей.';
// Why nothing plays, told in the middle of the screen once the message pill is gone.
export const FAILURE = {
  notFound: 'Источники не найдены',
  onlyAuth: 'Доступно только для зарегистрированных',
  engine: 'Не удалось воспроизвести видео',
  starved: 'Видео не загружается',
  unsupported: UNSUPPORTED_REASON,
  missingPart: 'Часть видео недоступна',
} as const;
const INITIAL_DURATION = 3599;
const BUFFER_CLEAR_DELAY_MS = 500;
// A new source stands at its first buffered moment, a little after 0, when it can play: a seek
// asked before then to where it already stands (the start of an episode) is not made, as it
// would only hold the first frame back.
const SAME_SPOT_SECONDS = 0.5;

// What the screen draws of the playback.
export interface PlaybackView {
  position: number;
  duration: number;
  paused: boolean;
  buffering: boolean;
  bufferedUntil: number;
  volume: number;
  // the duration is the element's, not the placeholder
  durationKnown: boolean;
  // why the chosen source does not play; empty while nothing failed
  failure: string;
}

export interface PlaybackHooks {
  // The displayed values changed.
  onView(change: Partial<PlaybackView>): void;
  showMessage(text: string): void;
  // The viewer did something (the controls come back).
  onActivity(): void;
  // A source was given to the element for the first time.
  onFirstStart(): void;
  // Whether the service answers: a source starving while it does not is not to blame.
  serviceReachable(): boolean;
}

export function storedVolume(): number {
  const stored = getPreference(PreferenceKey.volume);
  const volume = stored === null || stored === '' ? NaN : Number(stored);
  return Number.isNaN(volume) ? DEFAULT_VOLUME : volume;
}

export const initialView = (): PlaybackView => ({
  position: 0,
  duration: INITIAL_DURATION,
  paused: true,
  buffering: false,
  bufferedUntil: 0,
  volume: storedVolume(),
  durationKnown: false,
  failure: '',
});

// The one video element of the player screen and its HLS engine. Live values are read by timers
// and key handlers at the moment they run; the displayed ones go to the screen through onView.
export class PlaybackController {
  // `resumed`: the source given last has played at the place it was sent to (its start, or the
  // position a seek asked before it could play); until then no position of it is the viewer's.
  readonly live = { position: 0, duration: INITIAL_DURATION, paused: true, resumed: false };
  private video: HTMLVideoElement | undefined;
  private engine: Hls | undefined;
  private mediaSource: MediaSource | undefined;
  private started = false;
  // the address the element was last given, none after a failure stopped it
  private address: string | undefined;
  // the element has played since the current source was given
  private sourcePlayed = false;
  // the current source was given up (a failure is told) while the element kept what it had
  private givenUp = false;
  // a seek asked before the element could play; made when it can
  private pendingSeek: number | undefined;
  private watchdog: ReturnType<typeof setInterval> | undefined;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private readonly positionListeners = new Set<(position: number) => void>();
  private readonly stall = freshStallState();
  private starvation = freshStarvation(Date.now());
  private readonly arrivals = new ByteArrivals();
  private recovery = freshRecovery();
  // stretches of the current source the service refused
  private missing: MissingPart[] = [];
  private readonly hooks: PlaybackHooks;

  constructor(hooks: PlaybackHooks) {
    this.hooks = hooks;
  }

  attach(video: HTMLVideoElement): void {
    this.video = video;
    video.addEventListener('timeupdate', this.onTimeUpdate);
    video.addEventListener('waiting', this.onWaiting);
    video.addEventListener('playing', this.onPlaying);
    video.addEventListener('canplay', this.onCanPlay);
    video.addEventListener('progress', this.onProgress);
    video.addEventListener('error', this.onElementError);
  }

  // The screen closes: the engine and every timer go with it.
  detach(): void {
    const video = this.video;
    if (video) {
      video.removeEventListener('timeupdate', this.onTimeUpdate);
      video.removeEventListener('waiting', this.onWaiting);
      video.removeEventListener('playing', this.onPlaying);
      video.removeEventListener('canplay', this.onCanPlay);
      video.removeEventListener('progress', this.onProgress);
      video.removeEventListener('error', this.onElementError);
    }
    this.engine?.destroy();
    this.engine = undefined;
    if (video) {
      video.pause();
      video.removeAttribute('src');
      video.load();
    }
    clearInterval(this.watchdog);
    this.timers.forEach(clearTimeout);
    this.timers.clear();
    this.video = undefined;
  }

  startPlayback(address: string | undefined): void {
    const video = this.video;
    if (!address) {
      this.hooks.showMessage(NOT_FOUND_MESSAGE);
      this.fail(FAILURE.notFound);
      return;
    }
    if (address === ONLY_AUTH) {
      this.hooks.showMessage(ONLY_AUTH_MESSAGE);
      this.fail(FAILURE.onlyAuth);
      return;
    }
    if (!video) return;

    this.clearFailure();
    this.address = address;
    this.sourcePlayed = false;
    this.givenUp = false;
    this.arrivals.reset();
    this.starvation = freshStarvation(Date.now(), this.arrivals.total());
    this.recovery = freshRecovery();
    this.missing = [];
    if (engineSupported()) {
      const engine = this.engine ?? this.createEngine();
      if (address.endsWith('mp4')) {
        if (engine.media) engine.detachMedia();
        video.src = address;
      } else {
        engine.loadSource(address);
        if (!engine.media) engine.attachMedia(video);
      }
    } else if (video.canPlayType('application/vnd.apple.mpegurl')) {
      video.src = address;
    }

    this.setVolume(storedVolume());
    this.play();
    if (!this.started) {
      this.started = true;
      this.watchdog = setInterval(this.checkStall, STALL_CHECK_MS);
      this.hooks.onFirstStart();
    }
  }

  // Another quality of the same episode: it plays on from where the last one stood.
  switchSource(address: string): void {
    const { position } = this.live;
    this.startPlayback(address);
    if (this.address === address && position > 0) this.seekTo(position);
  }

  // Calls the listener with every new position (time updates and seeks) until the returned
  // function is called.
  readonly onPosition = (listener: (position: number) => void): (() => void) => {
    this.positionListeners.add(listener);
    return () => this.positionListeners.delete(listener);
  };

  seekTo(target: unknown): void {
    const video = this.video;
    const position = seekTarget(target, this.live.duration);
    if (!video || position === undefined) return;
    // WebKit's media pipeline can lock up when a seek meets a source that is still starting, so
    // a seek asked before the element can play is made once it can.
    if (video.readyState < HTMLMediaElement.HAVE_FUTURE_DATA) this.pendingSeek = position;
    else video.currentTime = position;
    this.live.position = position;
    this.hooks.onView({ position });
    this.positionListeners.forEach((listener) => listener(position));
  }

  togglePlayPause(): void {
    console.log('playOrPause()');
    if (this.live.paused) {
      this.play();
    } else {
      this.video?.pause();
      this.setPaused(true);
    }
    this.hooks.onActivity();
  }

  setVolume(value: number): void {
    const volume = clampVolume(value);
    setPreference(PreferenceKey.volume, String(volume));
    this.hooks.onView({ volume });
    if (this.video) this.video.volume = volume / 100;
  }

  setSpeed(rate: number): void {
    if (this.video) this.video.playbackRate = rate;
  }

  // A new attempt begins: the failure of the last one is no longer told, and the position counts
  // as the viewer's again only once the new source plays where it was sent.
  clearFailure(): void {
    this.live.resumed = false;
    this.hooks.onView({ failure: '' });
  }

  clearBufferAndRestart(): void {
    const engine = this.engine;
    if (!engine?.media) return;
    engine.stopLoad();
    this.later(() => void this.restartWithClearBuffer(engine), BUFFER_CLEAR_DELAY_MS);
  }

  private async restartWithClearBuffer(engine: Hls): Promise<void> {
    if (!engine.media) return;
    const buffers = this.mediaSource?.sourceBuffers;
    if (buffers && buffers.length > 0) {
      try {
        await clearSourceBuffer(buffers[0]);
        console.log('Buffer successfully cleared');
      } catch (error) {
        console.error('Error clearing buffer: ', error);
      }
    }
    // the screen closed or another source took over while the buffer emptied
    if (this.engine !== engine || !engine.media) return;
    engine.startLoad();
    this.play();
  }

  private createEngine(): Hls {
    const engine = new Hls(ENGINE_CONFIG);
    engine.on(Events.MEDIA_ATTACHED, (_event, data: MediaAttachedData) => {
      this.mediaSource = data.mediaSource;
      this.play();
    });
    engine.on(Events.ERROR, (_event, data: ErrorData) => this.handleEngineError(engine, data));
    engine.on(Events.FRAG_LOADING, (_event, data: FragLoadingData) => {
      this.arrivals.watch(data.part ?? data.frag);
      this.hooks.onView({ bufferedUntil: data.targetBufferTime ?? 0 });
    });
    this.engine = engine;
    return engine;
  }

  private handleEngineError(engine: Hls, error: ErrorData): void {
    const failedLoad = error.part ?? error.frag;
    if (failedLoad) this.arrivals.forget(failedLoad);
    console.error('HLS error:', error.type, error.details, error.fatal ? '(fatal)' : '');
    const action = engineErrorAction(error);
    if (action.message) this.hooks.showMessage(action.message);
    if (action.log) console.log(action.log);
    if (action.warn) console.warn(action.warn);
    switch (action.then) {
      case 'recoverMediaError': {
        const step = mediaErrorStep(this.recovery, error.details, this.live.position);
        if (step.then === 'fail') {
          this.failEngine(engine, step.reason, error.details);
          break;
        }
        // told until the recovery brings the picture back
        this.hooks.onView({ failure: action.message ?? FAILURE.engine });
        engine.recoverMediaError();
        break;
      }
      case 'destroyEngine':
        engine.destroy();
        if (this.engine === engine) {
          this.engine = undefined;
          this.giveUp(FAILURE.engine);
        }
        break;
      case 'clearBufferAndRestart':
        this.clearBufferAndRestart();
        break;
      default: {
        // a fatal network error: the engine has stopped loading; what it buffered still plays
        if (error.fatal) this.giveUp(action.message ?? FAILURE.engine);
        const missing = missingPartOf(error);
        if (missing) this.missing.push(missing);
      }
    }
  }

  // The engine cannot play the source: the viewer is told why at once, with the way to ask again,
  // the service gets a report, and the engine goes, so that nothing more is loaded until the
  // viewer asks again. The viewer's place stays, where that retry resumes.
  private failEngine(engine: Hls, reason: string, details: string): void {
    console.error(`Источник не воспроизводится (${details}): ${this.address}`);
    sendErrorReport('v3_playback;', ['media', details, this.address ?? '']);
    this.stopKeepingPlace(reason);
    engine.destroy();
    if (this.engine === engine) this.engine = undefined;
  }

  // The source cannot be played at all: it stops, the reason replaces any message, and the
  // position stays the viewer's.
  private stopKeepingPlace(reason: string): void {
    this.giveUp(reason);
    this.video?.pause();
    this.setPaused(true);
    this.hooks.showMessage('');
  }

  // Nothing plays for the chosen source: the previous one stops (its sound and picture belong to
  // a choice the panels no longer mark) and the reason is kept for the screen.
  private fail(reason: string): void {
    this.stopSource();
    this.hooks.onView({ failure: reason });
  }

  // The chosen source cannot go on: the reason is kept for the screen, while the element keeps
  // its picture, its buffer and the viewer's place, where a retry resumes.
  private giveUp(reason: string): void {
    this.givenUp = true;
    this.hooks.onView({ failure: reason, buffering: false });
  }

  private stopSource(): void {
    const video = this.video;
    this.address = undefined;
    this.pendingSeek = undefined;
    if (this.engine?.media) {
      this.engine.stopLoad();
      this.engine.detachMedia();
    }
    if (video) {
      video.pause();
      if (video.hasAttribute('src')) {
        video.removeAttribute('src');
        video.load();
      }
    }
    Object.assign(this.live, { position: 0, duration: INITIAL_DURATION, paused: true });
    this.hooks.onView({
      position: 0,
      duration: INITIAL_DURATION,
      durationKnown: false,
      paused: true,
      buffering: false,
      bufferedUntil: 0,
    });
  }

  private play(): void {
    const video = this.video;
    if (!video) return;
    video.play().then(
      () => this.setPaused(false),
      () => undefined,
    );
  }

  private setPaused(paused: boolean): void {
    this.live.paused = paused;
    this.hooks.onView({ paused });
  }

  private later(run: () => void, ms: number): void {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      run();
    }, ms);
    this.timers.add(timer);
  }

  private readonly onTimeUpdate = () => {
    const video = this.video;
    // an element whose given-up source was taken away reports its reset, not the viewer's place
    if (!video || (this.givenUp && !video.currentSrc)) return;
    const { live } = this;
    // until a seek asked early is made, the place is where it goes
    live.position = this.pendingSeek ?? video.currentTime;
    if (!video.paused && !video.seeking && this.pendingSeek === undefined && this.sourcePlayed)
      live.resumed = true;
    const durationKnown = Number.isFinite(video.duration) && video.duration > 0;
    if (durationKnown) live.duration = video.duration;
    live.paused = video.paused;
    noteProgress(this.recovery, live.position);
    this.hooks.onView({
      position: live.position,
      duration: live.duration,
      paused: live.paused,
      ...(durationKnown ? { durationKnown } : {}),
    });
    this.positionListeners.forEach((listener) => listener(live.position));
  };

  private readonly onWaiting = () => this.hooks.onView({ buffering: true });

  // The element loading a plain file itself: bytes came in.
  private readonly onProgress = () => this.arrivals.note(1);

  private readonly onPlaying = () => {
    this.sourcePlayed = true;
    // a source given up plays only what it buffered: its failure stays told until a new attempt
    this.hooks.onView(this.givenUp ? { buffering: false } : { buffering: false, failure: '' });
    this.hooks.showMessage('');
  };

  private readonly onCanPlay = () => {
    const video = this.video;
    if (!video || this.pendingSeek === undefined) return;
    if (Number.isFinite(video.duration)) this.live.duration = video.duration;
    const target = Math.min(this.pendingSeek, this.live.duration);
    this.pendingSeek = undefined;
    if (Math.abs(target - video.currentTime) >= SAME_SPOT_SECONDS) video.currentTime = target;
  };

  // A plain file the element cannot decode or load says so itself.
  private readonly onElementError = () => {
    const video = this.video;
    if (!video?.error || !this.address || this.engine?.media) return;
    const unsupported = video.error.code === MediaError.MEDIA_ERR_SRC_NOT_SUPPORTED;
    console.error(`Видео не воспроизводится (${video.error.code}): ${this.address}`);
    this.stopKeepingPlace(unsupported ? FAILURE.unsupported : FAILURE.engine);
  };

  private readonly checkStall = () => {
    const video = this.video;
    if (!video || !this.address || this.givenUp) return;
    if (this.ranIntoMissingPart(video) || this.starved(video)) return;
    const target = stallNudgeTarget(this.stall, sampleOf(video, this.sourcePlayed));
    if (target === undefined) return;
    console.warn(
      `Воспроизведение стоит на ${video.currentTime.toFixed(2)} с, продолжаем с ${target.toFixed(2)} с`,
    );
    video.currentTime = target;
  };

  // Playback out of data at a stretch the service refused will not get it: the source fails now.
  private ranIntoMissingPart(video: HTMLVideoElement): boolean {
    const starving =
      !video.paused && !video.ended && video.readyState < HTMLMediaElement.HAVE_FUTURE_DATA;
    const part = missingPartReached(this.missing, video.currentTime, starving);
    if (!part) return false;
    console.error(`Нет части видео с ${part.start.toFixed(1)} с: ${this.address}`);
    sendErrorReport('v3_playback;', ['missing', `${part.start.toFixed(1)} s`, this.address ?? '']);
    this.engine?.stopLoad();
    video.pause();
    this.setPaused(true);
    this.giveUp(FAILURE.missingPart);
    return true;
  }

  // A source that has given nothing to play for too long has failed: the viewer is told and the
  // service gets a report.
  private starved(video: HTMLVideoElement): boolean {
    const sample = {
      wanted: !video.paused && !video.ended,
      hasFutureData: video.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA,
      received: this.arrivals.total(),
    };
    if (!starvedTooLong(this.starvation, sample, this.hooks.serviceReachable(), Date.now()))
      return false;
    const at = video.currentTime.toFixed(1);
    console.error(
      `Источник не даёт ни кадров, ни данных больше 20 с (на ${at} с): ${this.address}`,
    );
    sendErrorReport('v3_playback;', ['stall', `${at} s`, this.address ?? '']);
    this.engine?.stopLoad();
    video.pause();
    this.setPaused(true);
    this.giveUp(FAILURE.starved);
    return true;
  }
}
