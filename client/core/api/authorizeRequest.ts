import { SessionName } from '../persistence/storageKeys';
import { readGrant, storeAccessToken, storeGrant } from '../session/sessionGrant';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { readSessionValue, readUnexpiredSessionValue } from '../session/sessionValues';
import { resolveAddress } from './resolveAddress';

// Sends a token request: a plain POST that does not pass through the API client. Gives the
// parsed body for status 200 or 201, else undefined.
async function requestTokens(path: string, refreshToken: string): Promise<unknown> {
  const response = await fetch(resolveAddress(path), {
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

// Reads the session and renews what has expired; gives the access token to send.
// An expired refresh time asks for a full grant, an expired access token for a new access token
// (both when both have expired, the full grant first). Failures are logged and leave the stored
// values as they were. A sign-out while the check runs ends it: nothing it gets is stored or sent.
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
    try {
      const answer = await requestTokens('users/auth/access', refresh);
      const accessToken = (answer as { accessToken?: unknown } | undefined)?.accessToken;
      if (typeof accessToken === 'string' && accessToken && (await storeAccessToken(accessToken, generation))) {
        bearer = accessToken;
      }
    } catch (error) {
      console.error('Не удалось обновить токен доступа:', describe(error));
    }
  }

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
