// The light build of the HLS engine has the same interface as the full one, without the parts
// the player does not use (alternate audio, subtitles, DRM).
declare module 'hls.js/light' {
  export * from 'hls.js';
  export { default } from 'hls.js';
}
