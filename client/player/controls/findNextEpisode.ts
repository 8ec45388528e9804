import { numberOf, recordOf } from '../../core/records/emptyValues';
import { readEpisodeRecord } from '../../core/records/episodeRecord';

type Raw = Record<string, unknown>;

// The episode numbered one after the current one (1 without a current one) that has the current
// voice-over; undefined when there is none.
export function findNextEpisode(
  current: Raw | null | undefined,
  episodes: Raw[] | null | undefined,
  voiceOverTitle: string | undefined,
): Raw | undefined {
  const wanted = numberOf(recordOf(current).number) + 1;
  return (episodes ?? []).find(
    (episode) =>
      numberOf(episode.number) === wanted &&
      readEpisodeRecord(episode).translations.some(
        (entry) => entry.translation.title === voiceOverTitle,
      ),
  );
}
