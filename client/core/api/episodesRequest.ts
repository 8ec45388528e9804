import type { EpisodeRecord } from '../records/episodeRecord';
import { readEpisodeRecord } from '../records/episodeRecord';
import { ApiClient } from './apiClient';
import { apiPath } from './apiPath';
import { expectRecordList } from './answerShape';

// The episodes of a title, for the title page and the player alike. An answer that is not a list
// of records fails the request.
export async function requestEpisodes(titleId: number): Promise<EpisodeRecord[]> {
  const answer = await ApiClient.get<unknown>(apiPath`episodes/anime/${titleId}`);
  return expectRecordList(answer, 'серии').map(readEpisodeRecord);
}
