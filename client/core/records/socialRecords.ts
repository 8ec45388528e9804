import { numberOf, recordOf, textOf, type RawRecord } from './emptyValues';
import { readUserRecord, type UserRecord } from './userRecord';

// One entry of the viewer's friends list.
export interface FriendshipRecord extends RawRecord {
  target: UserRecord;
}

// A friend request the viewer received.
export interface FriendRequestRecord extends RawRecord {
  id: string | number;
  sender: UserRecord;
}

// The relation between the viewer and another user ("sended": the viewer's request is pending).
export type FriendStatus = 'none' | 'friend' | 'sended' | 'received';

// What a user is doing now; several may exist for one user, the newest `updated_at` counts.
export interface PresenceRecord extends RawRecord {
  username: string;
  // seconds since 1970-01-01 UTC
  updated_at: number;
  anime_title: string;
  episode: number;
  translation: string;
  time: number;
}

export function readFriendshipRecord(raw: unknown): FriendshipRecord {
  const friendship = recordOf(raw);
  return { ...friendship, target: readUserRecord(friendship.target) };
}

export function readFriendRequestRecord(raw: unknown): FriendRequestRecord {
  const request = recordOf(raw);
  const id = request.id;
  return {
    ...request,
    id: typeof id === 'number' || typeof id === 'string' ? id : '',
    sender: readUserRecord(request.sender),
  };
}

export function readFriendStatus(raw: unknown): FriendStatus {
  return raw === 'friend' || raw === 'sended' || raw === 'received' ? raw : 'none';
}

export function readPresenceRecord(raw: unknown): PresenceRecord {
  const presence = recordOf(raw);
  return {
    ...presence,
    username: textOf(presence.username),
    updated_at: numberOf(presence.updated_at),
    anime_title: textOf(presence.anime_title),
    episode: numberOf(presence.episode),
    translation: textOf(presence.translation),
    time: numberOf(presence.time),
  };
}
