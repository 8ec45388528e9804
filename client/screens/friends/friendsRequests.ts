import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { expectList, expectRecord } from '../../core/api/answerShape';

// Both lists of the friends page come five to a page.
export const LIST_PAGE_SIZE = 5;

// One page of the viewer's friends: a page envelope of friendship records.
export async function fetchFriendsPage(page: number) {
  return expectRecord(
    await ApiClient.get(apiPath`users/friends/my?size=${LIST_PAGE_SIZE}&page=${page}`),
  );
}

// One page of the friend requests the viewer received.
export async function fetchReceivedRequests(page: number) {
  return expectList(
    await ApiClient.get(
      apiPath`users/friends/requests/received?size=${LIST_PAGE_SIZE}&page=${page}`,
    ),
  );
}

// Users whose name holds the text: a page envelope of user records.
export async function searchUsers(text: string) {
  return expectRecord(await ApiClient.get(apiPath`app2/users/search/${text}`));
}
