import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { expectList } from '../../core/api/answerShape';

// The library shows at most this many recently watched titles.
export const RECENT_TITLES = 15;

// The titles the viewer watched recently, as the service orders them: the ids first, then the
// records of the first fifteen (asked for even when there are none).
export async function fetchRecentlyWatched(): Promise<Record<string, unknown>[]> {
  const ids = expectList(await ApiClient.get('episodes/saves/recently'));
  const first = ids.slice(0, RECENT_TITLES).map(String);
  const titles = expectList(await ApiClient.get(apiPath`anime/ids?ids=${first}`));
  return titles.filter(
    (title): title is Record<string, unknown> => title !== null && typeof title === 'object',
  );
}
