import { config } from '../../core/config/config';
import type { EpisodeRecord, VoiceOverRecord } from '../../core/records/episodeRecord';
import { readEpisodeRecord } from '../../core/records/episodeRecord';

// The voice-overs put first, in no order among themselves. The AniLibria one carries the source
// identifier as its title in the studio's own letter case, so it is matched without regard to case.
const PREFERRED = ['Studio Band', 'ТО Дубляжная', 'AniDUB'];

export const isPreferredVoiceOver = (title: string) =>
  title.toLowerCase() === config.anilibriaSource.toLowerCase() || PREFERRED.includes(title);

// Preferred voice-overs before the others; otherwise the service's order stays.
export const compareVoiceOvers = (
  a: Pick<VoiceOverRecord, 'title'>,
  b: Pick<VoiceOverRecord, 'title'>,
) => Number(isPreferredVoiceOver(b.title)) - Number(isPreferredVoiceOver(a.title));

// The voice-overs of an episode in the order the panel shows them.
export function orderedVoiceOvers(episode: unknown): VoiceOverRecord[] {
  if (!episode) return [];
  const record: EpisodeRecord = readEpisodeRecord(episode);
  return record.translations.map((entry) => entry.translation).sort(compareVoiceOvers);
}
