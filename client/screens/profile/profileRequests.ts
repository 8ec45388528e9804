import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { readFriendStatus, type FriendStatus } from '../../core/records/socialRecords';
import { expectRecord } from '../../core/api/answerShape';

// The service's record of the named user.
export async function fetchUserInfo(username: string) {
  return expectRecord(await ApiClient.get(apiPath`users/info/${username}`));
}

// The relation between the viewer and the named user; an answer that is not a text fails.
export async function fetchFriendStatus(username: string): Promise<FriendStatus> {
  const answer = await ApiClient.get(apiPath`users/friends/status/${username}`);
  if (typeof answer !== 'string') throw new Error('the friend status is not a text');
  return readFriendStatus(answer);
}

// Ends the friendship with the named user.
export const removeFriend = (username: string) =>
  ApiClient.delete(apiPath`users/friends/${username}`);

export type UploadType = 'avatar' | 'banner';

// Stores a new avatar or banner of the viewer from a multipart form.
export const uploadPicture = (type: UploadType, form: FormData) =>
  ApiClient.post(apiPath`media/a/upload/${type}`, form);
