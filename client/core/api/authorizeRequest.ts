import { SessionName } from '../persistence/storageKeys';
import { readGrant, storeAccessToken, storeGrant } from '../session/sessionGrant';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { readSessionValue, readUnexpiredSessionValue } from '../session/sessionValues';
import { watchedFetch } from '../connection/connection';
import { resolveAddress } from './resolveAddress';

// Sends a token request: a plain POST that does not pass through the API client. Gives the
// parsed body for status 200 or 201, else undefined.
async function requestTokens(path: string, refreshToken: string): Promise<unknown> {
  const response = await watchedFetch(resolveAddress(path), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ refreshToken }),
  });
  if (response.status !== 200 && response.status !== 201) return undefined;
  try {
    return await response.json();
  } catch {
    throw new Error(`ответ ${path} не является JSON`);
  }
}

const describe = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Asks for a new access token with the refresh token; gives it once stored, else undefined.
// Failures are logged and leave the stored values as they were.
async function renewAccessToken(refresh: string, generation: number): Promise<string | undefined> {
  try {
    const answer = await requestTokens('users/auth/access', refresh);
    const accessToken = (answer as { accessToken?: unknown } | undefined)?.accessToken;
    if (typeof accessToken === 'string' && accessToken && (await storeAccessToken(accessToken, generation))) {
      return accessToken;
    }
  } catch (error) {
    console.error('Не удалось обновить токен доступа:', describe(error));
  }
  return undefined;
}

// Reads the session and renews what has expired; gives the access token to send.
// An expired refresh time asks for a full grant, an expired access token for a new access token
// (both when both have expired, the full grant first). Failures are logged and leave the stored
// values as they were; when no fresh access token could be had, the stored one is sent, so that
// the service answers 401 or 403 and the viewer learns the session has expired. A sign-out while
// the check runs ends it: nothing it gets is stored or sent.
async function checkSession(generation: number): Promise<string | undefined> {
  // Three reads from the host's secret store, each a round trip: asked together.
  const [access, refresh, refreshTime] = await Promise.all([
    readUnexpiredSessionValue(SessionName.access),
    readSessionValue(SessionName.refresh),
    readUnexpiredSessionValue(SessionName.refreshTime),
  ]);
  let bearer = access;

  if (refresh && !refreshTime && isCurrentSession(generation)) {
    try {
      const grant = readGrant(await requestTokens('users/auth/refresh', refresh));
      if (grant && (await storeGrant(grant.accessToken, grant.refreshToken, generation))) {
        bearer = grant.accessToken;
      }
    } catch (error) {
      console.error('Не удалось обновить сессию:', describe(error));
    }
  }

  if (!access && refresh && isCurrentSession(generation)) {
    bearer = (await renewAccessToken(refresh, generation)) ?? bearer;
  }

  bearer ??= await readSessionValue(SessionName.access);
  return isCurrentSession(generation) ? bearer : undefined;
}

// Requests that start while a check of the same session is running share it and its token
// requests; after a sign-out the next request starts a check of its own.
let pending: { generation: number; check: Promise<string | undefined> } | null = null;

// Puts the viewer's access token into the request headers, renewing tokens first when due.
export async function authorizeRequest(headers: Headers): Promise<void> {
  const generation = sessionGeneration();
  if (pending?.generation !== generation) {
    const check = checkSession(generation).finally(() => {
      if (pending?.check === check) pending = null;
    });
    pending = { generation, check };
  }
  const bearer = await pending.check;
  if (bearer) headers.set('Authorization', `Bearer ${bearer}`);
}

// Refusals that arrive together share one renewal.
let pendingRenewal: { generation: number; renewal: Promise<string | undefined> } | null = null;

// After the service refused a request sent with `refusedToken`: a new access token, asked for with
// the refresh token (or the one another request has stored since), or undefined when the session
// cannot be renewed.
export async function renewRefusedAccess(refusedToken: string): Promise<string | undefined> {
  const generation = sessionGeneration();
  if (pendingRenewal?.generation !== generation) {
    const renewal = (async () => {
      const stored = await readSessionValue(SessionName.access);
      if (stored && stored !== refusedToken) return stored;
      const refresh = await readSessionValue(SessionName.refresh);
      return refresh ? renewAccessToken(refresh, generation) : undefined;
    })().finally(() => {
      if (pendingRenewal?.renewal === renewal) pendingRenewal = null;
    });
    pendingRenewal = { generation, renewal };
  }
  const renewed = await pendingRenewal.renewal;
  return isCurrentSession(generation) ? renewed : undefined;
}
