import { listOf, numberOf, recordOf, textOf, type RawRecord } from './emptyValues';

// One voice-over or subtitle track; identified by its exact `title`.
export interface VoiceOverRecord extends RawRecord {
  title: string;
  // "subtitles" marks a subtitle track
  note: string;
}

export interface EpisodeTranslation extends RawRecord {
  translation: VoiceOverRecord;
}

export interface EpisodeRecord extends RawRecord {
  ID: string | number;
  number: number;
  anime_id: number;
  season: number;
  picture: string;
  translations: EpisodeTranslation[];
}

export function readVoiceOverRecord(raw: unknown): VoiceOverRecord {
  const track = recordOf(raw);
  return { ...track, title: textOf(track.title), note: textOf(track.note) };
}

export function readEpisodeRecord(raw: unknown): EpisodeRecord {
  const episode = recordOf(raw);
  const id = episode.ID;
  return {
    ...episode,
    ID: typeof id === 'number' || typeof id === 'string' ? id : '',
    number: numberOf(episode.number),
    anime_id: numberOf(episode.anime_id),
    season: numberOf(episode.season),
    picture: textOf(episode.picture),
    translations: listOf(episode.translations, (item) => {
      const fields = recordOf(item);
      return { ...fields, translation: readVoiceOverRecord(fields.translation) };
    }),
  };
}
