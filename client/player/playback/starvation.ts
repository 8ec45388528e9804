// A source that gives the element nothing to play for this long has failed, while the service
// answers and no bytes of it arrive (without the service, the connection is at fault and the
// source may come back; with bytes arriving, the link is slow and the source is waited for).
export const STARVED_FAILS_AFTER_MS = 20_000;

export interface StarvationSample {
  // the viewer wants playback: the element is neither paused nor ended
  wanted: boolean;
  // the element holds data beyond its position
  hasFutureData: boolean;
  // a running count of the bytes received for the source (ByteArrivals)
  received: number;
}

export interface StarvationState {
  // when the element last had something to play, bytes last arrived, or playback was not wanted
  lastFedAt: number;
  received: number;
}

export const freshStarvation = (now: number, received = 0): StarvationState => ({
  lastFedAt: now,
  received,
});

// Whether the source has starved for too long. Updates the state for the next look.
export function starvedTooLong(
  state: StarvationState,
  sample: StarvationSample,
  serviceReachable: boolean,
  now: number,
): boolean {
  const arriving = sample.received > state.received;
  state.received = sample.received;
  if (!sample.wanted || sample.hasFutureData || !serviceReachable || arriving) {
    state.lastFedAt = now;
    return false;
  }
  return now - state.lastFedAt > STARVED_FAILS_AFTER_MS;
}
