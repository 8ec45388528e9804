import Hls from 'hls.js';

let supported: boolean | undefined;

// Whether the web view can play the engine's streams, asked once and kept. WebKit starts its
// media framework to answer the first time, which takes from half a second to a second, so the
// player lets it be asked while the page transition to the player runs.
export const engineSupported = (): boolean => (supported ??= Hls.isSupported());
