import { invoke, listen } from './bridge';
import type { MediaCommand, MediaSessionState } from './contract';

// The player as the desktop's media player (MPRIS on Linux): shown while updates come, gone
// after clearMediaSession.
export const updateMediaSession = (state: MediaSessionState) => invoke('mpris.update', state);
export const clearMediaSession = () => invoke('mpris.clear');
export const onMediaCommand = (handler: (command: MediaCommand) => void) =>
  listen('mpris://command', handler);
