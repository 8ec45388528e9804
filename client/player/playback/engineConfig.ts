import type { HlsConfig } from 'hls.js';

// The HLS engine's settings: start on the lowest level and climb, keep 30–60 s ahead and 60 s
// behind. Fragments are handed on whole, never piece by piece as they arrive: the engine decrypts
// each progressive piece of an AES-128 segment as if it were the whole segment, which garbles a
// segment that a server sends in several pieces.
export const ENGINE_CONFIG: Partial<HlsConfig> = {
  autoStartLoad: true,
  startLevel: 0,
  capLevelToPlayerSize: false,
  enableWorker: true,
  lowLatencyMode: true,
  progressive: false,
  startFragPrefetch: true,
  maxBufferLength: 30,
  maxMaxBufferLength: 60,
  maxBufferSize: 60_000_000,
  maxBufferHole: 0.5,
  backBufferLength: 60,
};
