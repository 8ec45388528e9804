// A source that gives the element nothing to play for this long has failed, while the service
// answers (without the service, the connection is at fault and the source may come back).
export const STARVED_FAILS_AFTER_MS = 20_000;

export interface StarvationSample {
  // the viewer wants playback: the element is neither paused nor ended
  wanted: boolean;
  // the element holds data beyond its position
  hasFutureData: boolean;
}

export interface StarvationState {
  // when the element last had something to play, or playback was not wanted
  lastFedAt: number;
}

export const freshStarvation = (now: number): StarvationState => ({ lastFedAt: now });

// Whether the source has starved for too long. Updates the state for the next look.
export function starvedTooLong(
  state: StarvationState,
  sample: StarvationSample,
  serviceReachable: boolean,
  now: number,
): boolean {
  if (!sample.wanted || sample.hasFutureData || !serviceReachable) {
    state.lastFedAt = now;
    return false;
  }
  return now - state.lastFedAt > STARVED_FAILS_AFTER_MS;
}
