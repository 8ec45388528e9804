import { ApiClient } from '../../../core/api/apiClient';
import { apiPath } from '../../../core/api/apiPath';
import { expectList } from '../../../core/api/answerShape';

// The presence records of the named users, in one request.
export async function fetchPresence(usernames: string[]): Promise<unknown[]> {
  return expectList(await ApiClient.get(apiPath`events/presense?users=${usernames}`));
}
