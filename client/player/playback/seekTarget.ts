// The position a seek lands on: whole seconds within 0 and the known duration; undefined for a
// target that is not a number.
export function seekTarget(target: unknown, duration: number): number | undefined {
  if (typeof target !== 'number' || Number.isNaN(target)) return undefined;
  return Math.min(Math.max(Math.round(target), 0), duration);
}

// Volumes are kept within 0 and 100.
export const clampVolume = (volume: number) => Math.min(Math.max(volume, 0), 100);
