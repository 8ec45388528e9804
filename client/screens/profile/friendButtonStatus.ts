import type { FriendStatus } from '../../core/records/socialRecords';

export const FRIEND_BUTTON_LABELS: Record<FriendStatus, string> = {
  none: 'Добавить в друзья',
  friend: 'Удалить из друзей',
  sended: 'Заявка отправлена',
  received: 'Предлагает подружиться',
};

export interface FriendAction {
  // "request" sends (or accepts) a friend request, "remove" ends the friendship
  send: 'request' | 'remove';
  // the status once the request has succeeded
  next: FriendStatus;
}

// What a click on the friend button does in each status; a sent request waits for the other user.
export const FRIEND_ACTIONS: Record<FriendStatus, FriendAction | undefined> = {
  none: { send: 'request', next: 'sended' },
  received: { send: 'request', next: 'friend' },
  friend: { send: 'remove', next: 'none' },
  sended: undefined,
};
