import { getPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';

// How long the next-episode card counts down before the next episode plays.
export const COUNTDOWN_SECONDS = 5;

// Whole seconds left on the card this long after it appeared: 5 for the first second, then 4,
// and so on down to 0, when the next episode plays.
export const secondsLeft = (elapsedMs: number, total = COUNTDOWN_SECONDS) =>
  Math.max(0, total - Math.floor(Math.max(0, elapsedMs) / 1000));

// The next episode follows an ended one by itself unless the viewer turned it off: on while the
// preference holds at most one character.
export const autoplayOn = (stored: string | null) => (stored ?? '').length <= 1;

export const nextEpisodeAutoplay = () =>
  autoplayOn(getPreference(PreferenceKey.nextEpisodeAutoplayDisabled));
