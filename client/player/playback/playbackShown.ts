import type { PlaybackView } from './PlaybackController';

type Shown = Pick<PlaybackView, 'position' | 'duration' | 'durationKnown' | 'buffering'>;

// Until the element reports a length the view holds a placeholder, which counts as unknown.
const knownLength = (view: Shown) => view.durationKnown && view.duration > 0;

// The episode is under way: its length and a position are known and nothing is loading. The big
// buttons and the time label's times show only then.
export const underway = (view: Shown) => knownLength(view) && !!view.position && !view.buffering;

// The spinner turns while the length is unknown, the position is no number or the element loads.
export const loadingShown = (view: Shown) =>
  !knownLength(view) || Number.isNaN(view.position) || view.buffering;
