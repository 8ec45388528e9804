import { ApiClient } from '../../core/api/apiClient';
import { config } from '../../core/config/config';
import { openExternal } from '../../core/host/opener';
import { readGrant, storeGrant } from '../../core/session/sessionGrant';
import { cleanEmailCode } from './cleanEmailCode';

// Sign-in requests carry no token: a session kept from before is not theirs to renew.
const postWithoutSession = (path: string, body: unknown) =>
  ApiClient.request(path, { method: 'POST', body, withoutSession: true });

export const signInWithPassword = (username: string, password: string) =>
  postWithoutSession('app2/auth/login', { username, password });

export const requestEmailCode = (email: string) =>
  postWithoutSession('app2/auth/email/send', { redirect: `${config.siteHost}/auth/email`, email });

export const signInWithEmailCode = (code: string) =>
  postWithoutSession('app2/auth/email/login', { code: cleanEmailCode(code) });

// The site finishes the sign-in and hands the tokens back through an "auth" deep link.
export const openBrowserSignIn = () =>
  openExternal(`${config.siteHost}/auth/goapp`).catch((error: unknown) =>
    console.error('Не удалось открыть браузер:', error),
  );

// Stores the grant of a sign-in answer; false when the answer lacks either token.
export async function storeSignInGrant(answer: unknown): Promise<boolean> {
  const grant = readGrant(answer);
  if (!grant) return false;
  await storeGrant(grant.accessToken, grant.refreshToken);
  return true;
}
