import type { RawRecord } from './emptyValues';

// One playable source of an episode in one voice-over. Own uploads keep every member the service
// sends; the client adds `srcName` and `tags`.
export interface VideoSource extends RawRecord {
  // vertical resolution in lines, always a number
  quality: number;
  // an HLS playlist, a plain video file ending in "mp4", or the marker "only_auth"
  src: string;
  // "kivora" for the service's own uploads, else the fall-back origin's name
  srcName: string;
  tags: string[];
  // own uploads only
  uploader?: string;
  translation?: string;
}

// One skippable stretch of an episode, in seconds from its start.
export interface SkipMoment extends RawRecord {
  id: number | string;
  from: number;
  to: number;
  momentType: string;
  // the voice-over whose timing it belongs to
  translation: string;
  moderated: boolean;
}
