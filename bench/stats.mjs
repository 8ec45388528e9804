// Order statistics of measured samples.
const ascending = (samples) => [...samples].sort((a, b) => a - b);

// Nearest rank: the smallest sample with at least `fraction` of all samples at or below it.
export function percentile(samples, fraction) {
  const sorted = ascending(samples);
  const rank = Math.min(sorted.length - 1, Math.max(0, Math.ceil(fraction * sorted.length) - 1));
  return sorted[rank];
}

export function median(samples) {
  const sorted = ascending(samples);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const minimum = (samples) => Math.min(...samples);
export const maximum = (samples) => Math.max(...samples);
export const mean = (samples) => samples.reduce((sum, value) => sum + value, 0) / samples.length;
