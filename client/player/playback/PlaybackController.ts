import Hls, {
  Events,
  type ErrorData,
  type FragLoadingData,
  type MediaAttachedData,
} from 'hls.js/light';

import { getPreference, setPreference } from '../../core/persistence/preferenceStore';
import { DEFAULT_VOLUME, PreferenceKey } from '../../core/persistence/storageKeys';
import { ONLY_AUTH } from '../sources/videoSource';
import { clearSourceBuffer } from './clearSourceBuffer';
import { ENGINE_CONFIG } from './engineConfig';
import { engineErrorAction } from './engineErrorAction';
import { engineSupported } from './engineSupport';
import { clampVolume, seekTarget } from './seekTarget';
import { freshStallState, sampleOf, STALL_CHECK_MS, stallNudgeTarget } from './stallWatchdog';

export const NOT_FOUND_MESSAGE = 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.';
export const ONLY_AUTH_MESSAGE =
  'Видеоматериал доступен только для зарегистрированных пользователей.';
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
}

export interface PlaybackHooks {
  // The displayed values changed.
  onView(change: Partial<PlaybackView>): void;
  showMessage(text: string): void;
  // The viewer did something (the controls come back).
  onActivity(): void;
  // A source was given to the element for the first time.
  onFirstStart(): void;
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
});

// The one video element of the player screen and its HLS engine. Live values are read by timers
// and key handlers at the moment they run; the displayed ones go to the screen through onView.
export class PlaybackController {
  readonly live = { position: 0, duration: INITIAL_DURATION, paused: true };
  private video: HTMLVideoElement | undefined;
  private engine: Hls | undefined;
  private mediaSource: MediaSource | undefined;
  private started = false;
  // the element has played since the current source was given
  private sourcePlayed = false;
  // a seek asked before the element could play; made when it can
  private pendingSeek: number | undefined;
  private watchdog: ReturnType<typeof setInterval> | undefined;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private readonly positionListeners = new Set<(position: number) => void>();
  private readonly stall = freshStallState();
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
  }

  // The screen closes: the engine and every timer go with it.
  detach(): void {
    const video = this.video;
    if (video) {
      video.removeEventListener('timeupdate', this.onTimeUpdate);
      video.removeEventListener('waiting', this.onWaiting);
      video.removeEventListener('playing', this.onPlaying);
      video.removeEventListener('canplay', this.onCanPlay);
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
      return;
    }
    if (address === ONLY_AUTH) {
      this.hooks.showMessage(ONLY_AUTH_MESSAGE);
      return;
    }
    if (!video) return;

    this.sourcePlayed = false;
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
      this.hooks.onView({ bufferedUntil: data.targetBufferTime ?? 0 });
    });
    this.engine = engine;
    return engine;
  }

  private handleEngineError(engine: Hls, error: ErrorData): void {
    console.error('HLS error:', error.type, error.details, error.fatal ? '(fatal)' : '');
    const action = engineErrorAction(error);
    if (action.message) this.hooks.showMessage(action.message);
    if (action.log) console.log(action.log);
    if (action.warn) console.warn(action.warn);
    switch (action.then) {
      case 'recoverMediaError':
        engine.recoverMediaError();
        break;
      case 'destroyEngine':
        engine.destroy();
        if (this.engine === engine) this.engine = undefined;
        break;
      case 'clearBufferAndRestart':
        this.clearBufferAndRestart();
        break;
    }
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
    if (!video) return;
    const { live } = this;
    live.position = video.currentTime;
    if (Number.isFinite(video.duration)) live.duration = video.duration;
    live.paused = video.paused;
    this.hooks.onView({ position: live.position, duration: live.duration, paused: live.paused });
    this.positionListeners.forEach((listener) => listener(live.position));
  };

  private readonly onWaiting = () => this.hooks.onView({ buffering: true });

  private readonly onPlaying = () => {
    this.sourcePlayed = true;
    this.hooks.onView({ buffering: false });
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

  private readonly checkStall = () => {
    const video = this.video;
    if (!video) return;
    const target = stallNudgeTarget(this.stall, sampleOf(video, this.sourcePlayed));
    if (target === undefined) return;
    console.warn(
      `Воспроизведение стоит на ${video.currentTime.toFixed(2)} с, продолжаем с ${target.toFixed(2)} с`,
    );
    video.currentTime = target;
  };
}
