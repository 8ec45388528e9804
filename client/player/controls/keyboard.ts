import { clampVolume } from '../playback/seekTarget';

// What one released key does in the player.
export type KeyEffect =
  | { kind: 'fullscreen' }
  | { kind: 'playPause' }
  | { kind: 'seek'; to: number }
  | { kind: 'volume'; to: number }
  | { kind: 'closeMenu' }
  // Space or Enter on a focused control: the control is pressed, the player does nothing
  | { kind: 'control' }
  // a key of the table that does nothing now (escape outside full screen)
  | { kind: 'none' };

export interface KeyContext {
  position: number;
  duration: number;
  fullscreen: boolean;
  storedVolume: number;
  // a settings, episode or voice-over panel is open
  menuOpen: boolean;
  // a button or another control of the screen has the keyboard focus
  controlFocused: boolean;
}

// The elements that answer Space and Enter themselves.
const CONTROLS = 'button, a[href], input, select, textarea, [role="button"], [role="menuitem"]';

// Whether the focused element (document.activeElement) is a control of its own.
export const isControl = (focused: Element | null) => !!focused?.closest(CONTROLS);

// The effect of a key, or undefined for a key the player does not answer.
export function keyEffect(key: string, context: KeyContext): KeyEffect | undefined {
  const lower = key.toLowerCase();
  if (context.controlFocused && (lower === ' ' || lower === 'enter')) return { kind: 'control' };
  switch (lower) {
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
