import { config } from '../config/config';
import { connection, watchedFetch } from '../connection/connection';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { clearSessionExpired, markSessionExpired } from '../session/sessionRefusal';
import { ApiError, type ApiAnswer } from './apiError';
import {
  authorizeRequest,
  refuseRenewedAccess,
  renewRefusedAccess,
  type Renewal,
} from './authorizeRequest';
import { resolveAddress } from './resolveAddress';

export type ApiMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

export interface ApiRequestOptions {
  method?: ApiMethod;
  // A structured value is sent as JSON; a form, blob or text is sent as given.
  body?: unknown;
  headers?: Record<string, string>;
  // Sign-in and the like: sent without the viewer's token, and so never renewed and sent again.
  withoutSession?: boolean;
  // Called each time the request has been handed to the network, before its answer.
  sent?: () => void;
}

const sentAsGiven = (body: unknown): body is BodyInit =>
  typeof body === 'string' ||
  body instanceof FormData ||
  body instanceof Blob ||
  body instanceof URLSearchParams ||
  body instanceof ArrayBuffer;

async function readBody(response: Response): Promise<unknown> {
  const text = await response.text();
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

const isRefusal = (status: number) => status === 401 || status === 403;
const isSuccess = (status: number) => status >= 200 && status <= 299;

const BEARER = /^Bearer /;

// Sends one request to the service and gives the answer's body (parsed when it is JSON).
// Fails with an ApiError when there is no answer or its status is outside 200–299.
// An authorised request the API host refuses (401, 403) renews the access token and is sent once
// more with the new one. The session is marked expired only when the service refuses the renewal
// itself, or refuses the renewed token too; a renewal that fails otherwise (no answer in time, a
// 5xx, no token in the answer) keeps the session and fails the request as a connection failure.
// An authorised request that succeeds clears the mark.
async function request<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<T> {
  const { method = 'GET', body, headers: given = {}, withoutSession = false, sent } = options;
  const headers = new Headers(given);
  let payload: BodyInit | undefined;
  if (body !== undefined) {
    if (sentAsGiven(body)) {
      payload = body;
    } else {
      payload = JSON.stringify(body);
      headers.set('Content-Type', 'application/json');
    }
  }
  const address = resolveAddress(path);
  const toApiHost = address.startsWith(config.apiHost);
  const generation = sessionGeneration();
  if (withoutSession) headers.delete('Authorization');
  else await authorizeRequest(headers);

  const send = async (): Promise<ApiAnswer> => {
    let response: Response;
    try {
      const answered = watchedFetch(address, { method, headers, body: payload });
      sent?.();
      response = await answered;
    } catch (error) {
      throw new ApiError(`${method} ${path}: нет ответа (${String(error)})`);
    }
    return { status: response.status, body: await readBody(response) };
  };

  // After a refusal: renewed and sent once more, or the session marked as the renewal says.
  const renewAndResend = async (renewal: Renewal, refused: ApiAnswer): Promise<ApiAnswer> => {
    if (renewal.outcome === 'failed') {
      connection.reportNoAnswer();
      throw new ApiError(`${method} ${path}: не удалось обновить сессию (${renewal.reason})`);
    }
    if (renewal.outcome === 'refused') {
      markSessionExpired();
      return refused;
    }
    headers.set('Authorization', `Bearer ${renewal.accessToken}`);
    const resent = await send();
    if (isRefusal(resent.status) && isCurrentSession(generation)) {
      await refuseRenewedAccess(generation);
      markSessionExpired();
    }
    return resent;
  };

  let answer = await send();
  const sentToken = withoutSession ? undefined : headers.get('Authorization')?.replace(BEARER, '');
  if (isRefusal(answer.status) && sentToken && toApiHost) {
    const renewal = await renewRefusedAccess(sentToken);
    // After a sign-out the refusal is only this request's failure.
    if (isCurrentSession(generation)) answer = await renewAndResend(renewal, answer);
  }
  if (!isSuccess(answer.status)) {
    throw new ApiError(`${method} ${path}: статус ${answer.status}`, answer);
  }
  if (sentToken && toApiHost && isCurrentSession(generation)) clearSessionExpired();
  return answer.body as T;
}

// The one HTTP client for the service.
export const ApiClient = {
  request,
  get: <T = unknown>(path: string) => request<T>(path),
  post: <T = unknown>(path: string, body?: unknown, headers?: Record<string, string>) =>
    request<T>(path, { method: 'POST', body, headers }),
  put: <T = unknown>(path: string, body?: unknown, headers?: Record<string, string>) =>
    request<T>(path, { method: 'PUT', body, headers }),
  delete: <T = unknown>(path: string) => request<T>(path, { method: 'DELETE' }),
};
