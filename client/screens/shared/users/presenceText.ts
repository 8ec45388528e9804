import { readPresenceRecord } from '../../../core/records/socialRecords';
import { formatSeconds } from '../../../core/text/formatSeconds';

// A presence older than this many seconds no longer says what the user watches.
export const WATCHING_FRESH_SECONDS = 30;

// The status line of a user from presence records (only the named user's when a name is
// given): "" without any, "онлайн" when the newest is more than 30 s old, otherwise what the
// user is watching. `nowSeconds` is the current time in seconds since 1970, with its fraction.
export function presenceText(
  records: unknown,
  username?: string,
  nowSeconds = Date.now() / 1000,
): string {
  const presences = (Array.isArray(records) ? records : []).map(readPresenceRecord);
  const own = username === undefined ? presences : presences.filter((p) => p.username === username);
  if (own.length === 0) return '';
  const newest = own.reduce((best, p) => (p.updated_at > best.updated_at ? p : best));
  if (nowSeconds - newest.updated_at > WATCHING_FRESH_SECONDS) return 'онлайн';
  return `смотрит ${newest.anime_title}, ${newest.episode} серия, ${newest.translation}, ${formatSeconds(newest.time)}`;
}
