import { ErrorDetails } from 'hls.js';

// Playback has moved on from a recovered media error once it stands this far past it.
const MOVED_ON_SECONDS = 1;

// Errors that say the machine cannot decode or parse the stream: a recovery would only load the
// same segments again.
const UNPLAYABLE: ReadonlySet<string> = new Set([
  ErrorDetails.MANIFEST_INCOMPATIBLE_CODECS_ERROR,
  ErrorDetails.BUFFER_INCOMPATIBLE_CODECS_ERROR,
  ErrorDetails.BUFFER_ADD_CODEC_ERROR,
]);

export const UNSUPPORTED_REASON = 'Формат видео не поддерживается';
export const BROKEN_REASON = 'Не удалось воспроизвести видео';

// The engine is asked to recover from a fatal media error once. One that comes back before
// playback has moved on from where the recovery was asked is the source's own: it fails.
export interface MediaRecovery {
  // the position at which the last recovery was asked; none while playback has moved on since
  recoveredAt: number | undefined;
}

export const freshRecovery = (): MediaRecovery => ({ recoveredAt: undefined });

export type MediaErrorStep = { then: 'recover' } | { then: 'fail'; reason: string };

// What to do about a fatal media error at the position. Updates the state.
export function mediaErrorStep(
  state: MediaRecovery,
  details: string,
  position: number,
): MediaErrorStep {
  if (UNPLAYABLE.has(details)) return { then: 'fail', reason: UNSUPPORTED_REASON };
  if (state.recoveredAt !== undefined) {
    const parsing = details === ErrorDetails.FRAG_PARSING_ERROR;
    return { then: 'fail', reason: parsing ? UNSUPPORTED_REASON : BROKEN_REASON };
  }
  state.recoveredAt = position;
  return { then: 'recover' };
}

// Playback stands at the position: far enough past a recovery, the next media error gets one too.
export function noteProgress(state: MediaRecovery, position: number): void {
  if (state.recoveredAt !== undefined && position >= state.recoveredAt + MOVED_ON_SECONDS)
    state.recoveredAt = undefined;
}
