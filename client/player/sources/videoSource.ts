import type { RawRecord } from '../../core/records/emptyValues';

// One playable source of an episode: an HLS playlist, a plain video file (address ending in
// "mp4"), or the marker ONLY_AUTH. Own uploads keep every member the service sent.
export interface VideoSource extends RawRecord {
  quality: number;
  src: string;
  srcName: string;
  tags: string[];
  uploader?: string;
  translation?: string;
}

// The address the service gives for sources that only signed-in viewers may play.
export const ONLY_AUTH = 'only_auth';

// The origin name of the service's own uploads.
export const OWN_ORIGIN = 'kivora';

export const sameSource = (
  a: { src?: unknown } | null | undefined,
  b: { src?: unknown } | null | undefined,
) => !!a && !!b && a.src === b.src;
