import { readEpisodeRecord, readVoiceOverRecord } from '../records/episodeRecord';
import { readTitleRecord } from '../records/titleRecord';

const WATCH_DATA_KEY = 'send_watch_data';
const WATCH_AGENT = 'Desktop App';

// What the viewer is watching, as the state holds it: the records as received (none when absent)
// and the playback position in seconds.
export interface WatchFacts {
  title: unknown;
  episode: unknown;
  voiceOver: unknown;
  position: number;
}

const isPresent = (value: unknown) => value !== null && value !== undefined;

// The text of one "send_watch_data" message. Members keep this order; `translation` is left out
// when no voice-over is chosen.
export function watchDataMessage({ title, episode, voiceOver, position }: WatchFacts): string {
  const titleRecord = readTitleRecord(title);
  const value = {
    anime_id: titleRecord.id,
    episode: readEpisodeRecord(episode).number,
    ...(isPresent(voiceOver) ? { translation: readVoiceOverRecord(voiceOver).title } : {}),
    time: Math.round(position),
    agent: WATCH_AGENT,
    anime_title: titleRecord.titles.russian || '???',
  };
  return JSON.stringify({ key: WATCH_DATA_KEY, value });
}
