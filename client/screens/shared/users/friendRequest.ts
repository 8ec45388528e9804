import { ApiClient } from '../../../core/api/apiClient';
import { apiPath } from '../../../core/api/apiPath';

// Sends the user a friend request, or accepts the one the user sent the viewer.
export const sendFriendRequest = (username: string) =>
  ApiClient.put(apiPath`users/friends/requests/${username}`);
