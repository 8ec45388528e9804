import { connection, watchedFetch } from '../connection/connection';
import { resolveAddress } from './resolveAddress';

// How long a token request may take, answer and body together. A renewal that hangs would hold
// every refused request waiting on it.
export const TOKEN_REQUEST_DEADLINE_MS = 15_000;

// What a token request came to: tokens (the parsed body of a 200 or 201), a refusal of the
// refresh token (401, 403), or a failure that says nothing about the session (no answer within
// the deadline, another status, a body that is not JSON).
export type TokenAnswer =
  | { outcome: 'granted'; body: unknown }
  | { outcome: 'refused' }
  | { outcome: 'failed'; reason: string };

const failed = (reason: string): TokenAnswer => ({ outcome: 'failed', reason });

// A plain POST with the refresh token that does not pass through the API client. A request past
// the deadline (its body included) is abandoned and counts as no answer for the connection.
export async function requestTokens(path: string, refreshToken: string): Promise<TokenAnswer> {
  const deadline = new AbortController();
  const timer = setTimeout(() => deadline.abort(), TOKEN_REQUEST_DEADLINE_MS);
  try {
    const response = await watchedFetch(resolveAddress(path), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken }),
      signal: deadline.signal,
    });
    if (response.status === 401 || response.status === 403) return { outcome: 'refused' };
    if (response.status !== 200 && response.status !== 201)
      return failed(`${path}: статус ${response.status}`);
    const text = await response.text();
    try {
      return { outcome: 'granted', body: JSON.parse(text) };
    } catch {
      return failed(`ответ ${path} не является JSON`);
    }
  } catch (error) {
    if (deadline.signal.aborted) {
      connection.reportNoAnswer();
      return failed(`${path}: нет ответа за ${TOKEN_REQUEST_DEADLINE_MS / 1000} с`);
    }
    return failed(
      `${path}: нет ответа (${error instanceof Error ? error.message : String(error)})`,
    );
  } finally {
    clearTimeout(timer);
  }
}
