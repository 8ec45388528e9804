import { numberOf, recordOf } from '../../core/records/emptyValues';
import { readEpisodeRecord, type EpisodeRecord } from '../../core/records/episodeRecord';

// The episode numbered one after the current one (1 without a current one) that has the current
// voice-over; undefined when there is none.
export function findNextEpisode(
  current: EpisodeRecord | null | undefined,
  episodes: EpisodeRecord[] | null | undefined,
  voiceOverTitle: string | undefined,
): EpisodeRecord | undefined {
  const wanted = numberOf(recordOf(current).number) + 1;
  return (episodes ?? []).find(
    (episode) =>
      numberOf(episode.number) === wanted &&
      readEpisodeRecord(episode).translations.some(
        (entry) => entry.translation.title === voiceOverTitle,
      ),
  );
}
