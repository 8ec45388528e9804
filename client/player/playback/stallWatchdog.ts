// MPEG-TS streams sometimes stop right after a seek over a hole in the buffer while data lies
// ahead: the element says it plays, but its time stands still. A seek made while WebKit's media
// pipeline is still starting (the engine jumping the small gap before a transmuxed stream's
// first frame, or landing on its start position) can also hang: the element stays seeking at a
// buffered position for good, and only a new seek frees it. The watchdog looks once a second
// and, after two looks without progress, moves playback past the hole or asks the seek again.
// A source that has not played yet is starting, not stalled: a seek then only delays its first
// frame (and is the very seek that can hang), so the watchdog leaves it alone. It jumps only a
// small hole: data far ahead is what lies after unseen minutes (a seek back past the back buffer,
// then a network stall), and there it waits for the engine to load.

export const STALL_CHECK_MS = 1000;
const LOOKS_BEFORE_NUDGE = 2;
const NUDGE_SECONDS = 0.1;
const LONGEST_JUMP_SECONDS = 3;

export interface PlaybackSample {
  // the element has played since its current source was given
  started: boolean;
  time: number;
  paused: boolean;
  seeking: boolean;
  ended: boolean;
  // buffered ranges as [start, end] seconds, in order
  buffered: [number, number][];
}

export interface StallState {
  lastTime: number;
  stillLooks: number;
}

export const freshStallState = (): StallState => ({ lastTime: -1, stillLooks: 0 });

// Where to move playback to, or undefined to leave it. Updates the state for the next look.
export function stallNudgeTarget(state: StallState, sample: PlaybackSample): number | undefined {
  const inside = sample.buffered.find(([start, end]) => start <= sample.time && sample.time < end);
  // a seek still waiting for its data is left to the engine
  const standing =
    !sample.ended &&
    sample.time === state.lastTime &&
    (sample.seeking ? inside !== undefined : sample.started && !sample.paused);
  state.stillLooks = standing ? state.stillLooks + 1 : 0;
  state.lastTime = sample.time;
  if (state.stillLooks < LOOKS_BEFORE_NUDGE) return undefined;

  if (sample.seeking) {
    state.stillLooks = 0;
    return sample.time;
  }
  const target = inside
    ? sample.time + NUDGE_SECONDS < inside[1]
      ? sample.time + NUDGE_SECONDS
      : undefined
    : sample.buffered.find(
        ([start]) => start > sample.time && start - sample.time <= LONGEST_JUMP_SECONDS,
      )?.[0];
  if (target === undefined) return undefined;
  state.stillLooks = 0;
  return target;
}

export function sampleOf(video: HTMLVideoElement, started: boolean): PlaybackSample {
  const buffered: [number, number][] = [];
  for (let i = 0; i < video.buffered.length; i++)
    buffered.push([video.buffered.start(i), video.buffered.end(i)]);
  return {
    started,
    time: video.currentTime,
    paused: video.paused,
    seeking: video.seeking,
    ended: video.ended,
    buffered,
  };
}
