import { recordOf } from '../../core/records/emptyValues';

// What the outside player has told the page so far.
export interface FrameValues {
  position: number;
  duration: number;
  episodeNumber: number;
  voiceOver: string;
}

export const initialFrameValues: FrameValues = {
  position: 0,
  duration: 0,
  episodeNumber: 1,
  voiceOver: 'Русский',
};

// A number, or a text that holds one; anything else is no number.
function numberIn(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : undefined;
  }
  return undefined;
}

// The values after one message of the outside player; unknown keys and malformed values leave
// them as they were (the same object).
export function applyFrameMessage(values: FrameValues, data: unknown): FrameValues {
  if (data === null || typeof data !== 'object' || Array.isArray(data)) return values;
  const { key, value } = data as Record<string, unknown>;
  if (key === 'kodik_player_time_update' || key === 'kodik_player_duration_update') {
    const seconds = numberIn(value);
    if (seconds === undefined) return values;
    return key === 'kodik_player_time_update'
      ? { ...values, position: seconds }
      : { ...values, duration: seconds };
  }
  if (key === 'kodik_player_current_episode') {
    const current = recordOf(value);
    const episodeNumber = numberIn(current.episode);
    const voiceOver = recordOf(current.translation).title;
    if (episodeNumber === undefined || typeof voiceOver !== 'string') return values;
    return { ...values, episodeNumber, voiceOver };
  }
  return values;
}

// The origin of a frame address the page may show: web addresses only, so that no address
// the service sends can run script in the client's own document.
export function frameOrigin(address: string): string | null {
  try {
    const url = new URL(address);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.origin : null;
  } catch {
    return null;
  }
}

// A message counts only when the embedded frame's own window sent it. Its origin may differ from
// the frame address's: outside players redirect (to https, to a mirror domain).
export const fromFrame = (event: Pick<MessageEvent, 'source'>, frame: Window | null | undefined) =>
  !!frame && event.source === frame;
