import { config } from '../config/config';
import { apiPath } from '../api/apiPath';
import { numberOf, recordOf, textOf, type RawRecord } from './emptyValues';

// A user of the service; `id` contains "-", `username` is the unique handle.
export interface UserRecord extends RawRecord {
  id: string;
  username: string;
  level: number;
}

export function readUserRecord(raw: unknown): UserRecord {
  const user = recordOf(raw);
  return {
    ...user,
    id: textOf(user.id),
    username: textOf(user.username),
    level: numberOf(user.level),
  };
}

// Every avatar uses the same 60 px picture, whatever size it is drawn at.
export const avatarAddress = (username: string) =>
  config.mediaHost + apiPath`media/user/${username}/60`;

export const bannerAddress = (username: string) =>
  config.mediaHost + apiPath`media/userbanner/${username}`;
