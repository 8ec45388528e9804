import { createSerialQueue } from '../persistence/serialQueue';
import { SessionName } from '../persistence/storageKeys';
import { forgetRefusedRefreshToken } from './refusedRefresh';
import { endSessionGeneration, isCurrentSession, sessionGeneration } from './sessionGeneration';
import { storeSessionValue } from './sessionValues';

// Lifetimes of the session values in seconds.
export const ACCESS_LIFETIME = 43200;
export const REFRESH_LIFETIME = 604800;
export const REFRESH_TIME_LIFETIME = 518400;

// Writes of the session run one after another, so that a sign-out never interleaves with a grant
// being stored: the grant is either whole before the deletion or not written at all.
const inOrder = createSerialQueue();

// A full grant: the three values stored together, in this order. `generation` is the session the
// grant was asked for; once that session has ended nothing is stored and the answer is false.
export function storeGrant(
  accessToken: string,
  refreshToken: string,
  generation = sessionGeneration(),
): Promise<boolean> {
  return inOrder(async () => {
    if (!isCurrentSession(generation)) return false;
    forgetRefusedRefreshToken();
    await storeSessionValue(SessionName.access, accessToken, ACCESS_LIFETIME);
    await storeSessionValue(SessionName.refresh, refreshToken, REFRESH_LIFETIME);
    await storeSessionValue(SessionName.refreshTime, String(Date.now()), REFRESH_TIME_LIFETIME);
    return true;
  });
}

export function storeAccessToken(
  accessToken: string,
  generation = sessionGeneration(),
): Promise<boolean> {
  return inOrder(async () => {
    if (!isCurrentSession(generation)) return false;
    await storeSessionValue(SessionName.access, accessToken, ACCESS_LIFETIME);
    return true;
  });
}

// Sign-out: the session ends at once (work begun before keeps nothing from now on), then every
// session value and its copy is deleted.
export function clearSession(): Promise<void> {
  endSessionGeneration();
  forgetRefusedRefreshToken();
  return inOrder(async () => {
    await storeSessionValue(SessionName.access, '', -1);
    await storeSessionValue(SessionName.refresh, '', -1);
    await storeSessionValue(SessionName.refreshTime, '', -1);
  });
}

// A token answer holds a full grant when both tokens are non-empty texts.
export function readGrant(
  body: unknown,
): { accessToken: string; refreshToken: string } | undefined {
  if (body === null || typeof body !== 'object') return undefined;
  const { accessToken, refreshToken } = body as Record<string, unknown>;
  if (typeof accessToken !== 'string' || typeof refreshToken !== 'string') return undefined;
  if (!accessToken || !refreshToken) return undefined;
  return { accessToken, refreshToken };
}
