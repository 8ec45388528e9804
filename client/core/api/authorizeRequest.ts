import { SessionName } from '../persistence/storageKeys';
import { isRefusedRefreshToken, refuseRefreshToken } from '../session/refusedRefresh';
import { readGrant, storeAccessToken, storeGrant } from '../session/sessionGrant';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { readSessionValue, readUnexpiredSessionValue } from '../session/sessionValues';
import { requestTokens } from './tokenRequest';

// What a renewal of the access token came to: a new token (stored), a refusal of the refresh
// token by the service, or a failure that says nothing about the session (the service did not
// answer in time, answered another status, or sent no token).
export type Renewal =
  | { outcome: 'renewed'; accessToken: string }
  | { outcome: 'refused' }
  | { outcome: 'failed'; reason: string };

function failedRenewal(reason: string): Renewal {
  console.error('Не удалось обновить токен доступа:', reason);
  return { outcome: 'failed', reason };
}

// Remembered while the session lasts: a refused refresh token is not offered again.
function refuse(refresh: string, generation: number): Renewal {
  if (isCurrentSession(generation)) refuseRefreshToken(refresh);
  return { outcome: 'refused' };
}

// Asks for a new access token with the refresh token, unless the service has refused that token
// already. Failures leave the stored values as they were.
async function renewAccessToken(refresh: string, generation: number): Promise<Renewal> {
  if (isRefusedRefreshToken(refresh)) return { outcome: 'refused' };
  const answer = await requestTokens('users/auth/access', refresh);
  if (answer.outcome === 'refused') return refuse(refresh, generation);
  if (answer.outcome === 'failed') return failedRenewal(answer.reason);
  const accessToken = (answer.body as { accessToken?: unknown } | null)?.accessToken;
  if (typeof accessToken !== 'string' || !accessToken)
    return failedRenewal('в ответе нет токена доступа');
  if (!(await storeAccessToken(accessToken, generation))) return failedRenewal('сессия завершена');
  return { outcome: 'renewed', accessToken };
}

// Asks for a full grant with the refresh token; gives the new access token once stored.
async function renewGrant(refresh: string, generation: number): Promise<string | undefined> {
  const answer = await requestTokens('users/auth/refresh', refresh);
  if (answer.outcome === 'refused') {
    refuse(refresh, generation);
    return undefined;
  }
  if (answer.outcome === 'failed') {
    console.error('Не удалось обновить сессию:', answer.reason);
    return undefined;
  }
  const grant = readGrant(answer.body);
  if (grant && (await storeGrant(grant.accessToken, grant.refreshToken, generation)))
    return grant.accessToken;
  return undefined;
}

// Reads the session and renews what has expired; gives the access token to send.
// An expired refresh time asks for a full grant, an expired access token for a new access token
// (both when both have expired, the full grant first). A refresh token the service has refused is
// not offered again. Failures are logged and leave the stored values as they were; when no fresh
// access token could be had, the stored one is sent, so that the service answers 401 or 403 and
// the viewer learns the session has expired. A sign-out while the check runs ends it: nothing it
// gets is stored or sent.
async function checkSession(generation: number): Promise<string | undefined> {
  // Three reads from the host's secret store, each a round trip: asked together.
  const [access, refresh, refreshTime] = await Promise.all([
    readUnexpiredSessionValue(SessionName.access),
    readSessionValue(SessionName.refresh),
    readUnexpiredSessionValue(SessionName.refreshTime),
  ]);
  let bearer = access;

  if (refresh && !refreshTime && !isRefusedRefreshToken(refresh) && isCurrentSession(generation)) {
    bearer = (await renewGrant(refresh, generation)) ?? bearer;
  }

  if (!access && refresh && isCurrentSession(generation)) {
    const renewal = await renewAccessToken(refresh, generation);
    if (renewal.outcome === 'renewed') bearer = renewal.accessToken;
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
let pendingRenewal: { generation: number; renewal: Promise<Renewal> } | null = null;

// After the service refused a request sent with `refusedToken`: a new access token, asked for
// with the refresh token (or the one another request has stored since). Without a refresh token
// the session cannot be renewed, which counts as refused.
export function renewRefusedAccess(refusedToken: string): Promise<Renewal> {
  const generation = sessionGeneration();
  if (pendingRenewal?.generation !== generation) {
    const renewal = (async (): Promise<Renewal> => {
      const stored = await readSessionValue(SessionName.access);
      if (stored && stored !== refusedToken) return { outcome: 'renewed', accessToken: stored };
      const refresh = await readSessionValue(SessionName.refresh);
      return refresh ? renewAccessToken(refresh, generation) : { outcome: 'refused' };
    })().finally(() => {
      if (pendingRenewal?.renewal === renewal) pendingRenewal = null;
    });
    pendingRenewal = { generation, renewal };
  }
  return pendingRenewal.renewal;
}

// A renewed access token the service refuses as well: the refresh token that gave it counts as
// refused.
export async function refuseRenewedAccess(generation: number): Promise<void> {
  const refresh = await readSessionValue(SessionName.refresh);
  if (refresh) refuse(refresh, generation);
}
