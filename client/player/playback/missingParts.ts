import { ErrorDetails } from 'hls.js';

// Stretches of the stream whose segment the service refused (a 4xx answer): the engine does not
// ask for them again, so playback that reaches one would wait for good.
export interface MissingPart {
  start: number;
  end: number;
}

// How close to a missing stretch playback has to stand, out of data, to have run into it.
const REACHED_SECONDS = 1;

// The refused segment of an engine error, when the error is one.
export function missingPartOf(error: {
  details: string;
  frag?: { start: number; duration: number } | null;
  response?: { code?: number } | null;
}): MissingPart | undefined {
  const code = error.response?.code ?? 0;
  if (error.details !== ErrorDetails.FRAG_LOAD_ERROR || !error.frag || code < 400 || code > 499)
    return undefined;
  return { start: error.frag.start, end: error.frag.start + error.frag.duration };
}

// The missing stretch that playback, wanting data it lacks at `time`, has run into.
export function missingPartReached(
  parts: readonly MissingPart[],
  time: number,
  starving: boolean,
): MissingPart | undefined {
  if (!starving) return undefined;
  return parts.find((part) => time >= part.start - REACHED_SECONDS && time < part.end);
}
