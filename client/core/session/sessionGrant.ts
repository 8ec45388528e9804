import { SessionName } from '../persistence/storageKeys';
import { storeSessionValue } from './sessionValues';

// Lifetimes of the session values in seconds.
export const ACCESS_LIFETIME = 43200;
export const REFRESH_LIFETIME = 604800;
export const REFRESH_TIME_LIFETIME = 518400;

// A full grant: the three values stored together, in this order.
export async function storeGrant(accessToken: string, refreshToken: string): Promise<void> {
  await storeSessionValue(SessionName.access, accessToken, ACCESS_LIFETIME);
  await storeSessionValue(SessionName.refresh, refreshToken, REFRESH_LIFETIME);
  await storeSessionValue(SessionName.refreshTime, String(Date.now()), REFRESH_TIME_LIFETIME);
}

export function storeAccessToken(accessToken: string): Promise<void> {
  return storeSessionValue(SessionName.access, accessToken, ACCESS_LIFETIME);
}

// Sign-out: every session value and its copy is deleted.
export async function clearSession(): Promise<void> {
  await storeSessionValue(SessionName.access, '', -1);
  await storeSessionValue(SessionName.refresh, '', -1);
  await storeSessionValue(SessionName.refreshTime, '', -1);
}

// A token answer holds a full grant when both tokens are non-empty texts.
export function readGrant(body: unknown): { accessToken: string; refreshToken: string } | undefined {
  if (body === null || typeof body !== 'object') return undefined;
  const { accessToken, refreshToken } = body as Record<string, unknown>;
  if (typeof accessToken !== 'string' || typeof refreshToken !== 'string') return undefined;
  if (!accessToken || !refreshToken) return undefined;
  return { accessToken, refreshToken };
}
