import { numberOf, recordOf, type RawRecord } from './emptyValues';
import { readEpisodeRecord, type EpisodeRecord } from './episodeRecord';

// Where the viewer stopped in a title: the episode and the position in seconds.
export interface SavedProgressRecord extends RawRecord {
  episode: EpisodeRecord;
  time: number;
}

export function readSavedProgressRecord(raw: unknown): SavedProgressRecord {
  const save = recordOf(raw);
  return { ...save, episode: readEpisodeRecord(save.episode), time: numberOf(save.time) };
}
