import { numberOf, recordOf } from '../../core/records/emptyValues';
import type { EpisodeRecord, VoiceOverRecord } from '../../core/records/episodeRecord';
import type { WatchSave } from '../../core/navigation/pageProps';
import { orderedVoiceOvers } from '../menus/compareVoiceOvers';

// The saved position the opener handed over, when it names the title.
export function watchSaveFor(pageProps: unknown, titleId: number): WatchSave | undefined {
  const save = recordOf(recordOf(pageProps).watch_save);
  if (Object.keys(save).length === 0 || numberOf(save.animeId) !== titleId) return undefined;
  return {
    animeId: numberOf(save.animeId),
    episode: numberOf(save.episode),
    time: numberOf(save.time),
  };
}

// The episode to start with: the saved one when the save names the title (none when the list lacks
// it), else the first.
export function startingEpisode(
  episodes: EpisodeRecord[],
  save: WatchSave | undefined,
): EpisodeRecord | undefined {
  if (!save) return episodes[0];
  return episodes.find(
    (episode) =>
      numberOf(episode.number) === save.episode && numberOf(episode.anime_id) === save.animeId,
  );
}

// The title's preferred voice-over when the episode has it, else the first in the panel's order.
export function startingVoiceOver(
  episode: unknown,
  preferred: string,
): VoiceOverRecord | undefined {
  const voiceOvers = orderedVoiceOvers(episode);
  return voiceOvers.find((voiceOver) => voiceOver.title === preferred) ?? voiceOvers[0];
}

// Whether the held list is the title's own.
export const episodesBelongTo = (episodes: EpisodeRecord[] | null | undefined, titleId: number) =>
  !!episodes && episodes.length > 0 && numberOf(episodes[0].anime_id) === titleId;
