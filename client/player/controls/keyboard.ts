import { clampVolume } from '../playback/seekTarget';

// What one released key does in the player.
export type KeyEffect =
  | { kind: 'fullscreen' }
  | { kind: 'playPause' }
  | { kind: 'seek'; to: number }
  | { kind: 'volume'; to: number }
  | { kind: 'closeMenu' }
  // a key of the table that does nothing now (escape outside full screen)
  | { kind: 'none' };

export interface KeyContext {
  position: number;
  duration: number;
  fullscreen: boolean;
  storedVolume: number;
  // a settings, episode or voice-over panel is open
  menuOpen: boolean;
}

// The effect of a key, or undefined for a key the player does not answer.
export function keyEffect(key: string, context: KeyContext): KeyEffect | undefined {
  switch (key.toLowerCase()) {
    case 'f':
    case 'а':
      return { kind: 'fullscreen' };
    case 'escape':
      // an open panel closes first; full screen ends on the next press
      if (context.menuOpen) return { kind: 'closeMenu' };
      return context.fullscreen ? { kind: 'fullscreen' } : { kind: 'none' };
    case ' ':
      return { kind: 'playPause' };
    case 'arrowleft':
      return { kind: 'seek', to: Math.max(context.position - 10, 0) };
    case 'arrowright':
      return { kind: 'seek', to: Math.min(context.position + 10, context.duration) };
    case 'arrowup':
      return { kind: 'volume', to: clampVolume(context.storedVolume + 5) };
    case 'arrowdown':
      return { kind: 'volume', to: clampVolume(context.storedVolume - 5) };
    case 'm':
      return { kind: 'volume', to: 0 };
    default:
      return undefined;
  }
}
