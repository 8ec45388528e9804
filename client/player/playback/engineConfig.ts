import type { HlsConfig } from 'hls.js/light';

// The HLS engine's settings: start on the lowest level and climb, keep 30–60 s ahead and 60 s
// behind, load fragments progressively.
export const ENGINE_CONFIG: Partial<HlsConfig> = {
  autoStartLoad: true,
  startLevel: 0,
  capLevelToPlayerSize: false,
  enableWorker: true,
  lowLatencyMode: true,
  progressive: true,
  startFragPrefetch: true,
  maxBufferLength: 30,
  maxMaxBufferLength: 60,
  maxBufferSize: 60_000_000,
  maxBufferHole: 0.5,
  backBufferLength: 60,
};
