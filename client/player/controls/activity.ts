// The activity level of the controls: 10 after any activity, and while playing it falls by 0.04
// every 10 ms. Its value clamped to 0..1 is the controls' opacity, so they stay for 2.25 s and
// fade over the next 0.25 s; at 0 and below the pointer is hidden as well.
export const FULL_LEVEL = 10;
const FALL_PER_MS = 0.04 / 10;

export function activityLevel(msSinceActivity: number, paused: boolean): number {
  if (paused) return FULL_LEVEL;
  return FULL_LEVEL - msSinceActivity * FALL_PER_MS;
}

// Milliseconds of playing without activity until the level reaches `level`.
export const msUntilLevel = (level: number) => (FULL_LEVEL - level) / FALL_PER_MS;

export type ActivityPhase = 'shown' | 'fading' | 'hidden';

export function activityPhase(level: number): ActivityPhase {
  if (level <= 0) return 'hidden';
  if (level < 1) return 'fading';
  return 'shown';
}
