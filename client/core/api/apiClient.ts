import { watchedFetch } from '../connection/connection';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { markSessionExpired } from '../session/sessionRefusal';
import { ApiError, type ApiAnswer } from './apiError';
import { authorizeRequest, renewRefusedAccess } from './authorizeRequest';
import { resolveAddress } from './resolveAddress';

export type ApiMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

export interface ApiRequestOptions {
  method?: ApiMethod;
  // A structured value is sent as JSON; a form, blob or text is sent as given.
  body?: unknown;
  headers?: Record<string, string>;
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

const BEARER = /^Bearer /;

// Sends one request to the service and gives the answer's body (parsed when it is JSON).
// Fails with an ApiError when there is no answer or its status is outside 200–299.
// An authorised request the service refuses (401, 403) renews the access token and is sent once
// more with the new one; when the session cannot be renewed it is marked expired.
async function request<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<T> {
  const { method = 'GET', body, headers: given = {}, sent } = options;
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
  const generation = sessionGeneration();
  await authorizeRequest(headers);

  const send = async (): Promise<ApiAnswer> => {
    let response: Response;
    try {
      const answered = watchedFetch(resolveAddress(path), { method, headers, body: payload });
      sent?.();
      response = await answered;
    } catch (error) {
      throw new ApiError(`${method} ${path}: нет ответа (${String(error)})`);
    }
    return { status: response.status, body: await readBody(response) };
  };

  let answer = await send();
  const sentToken = headers.get('Authorization')?.replace(BEARER, '');
  if (isRefusal(answer.status) && sentToken) {
    const renewed = await renewRefusedAccess(sentToken);
    if (renewed) {
      headers.set('Authorization', `Bearer ${renewed}`);
      answer = await send();
    } else if (isCurrentSession(generation)) {
      markSessionExpired();
    }
  }
  if (answer.status < 200 || answer.status > 299) {
    throw new ApiError(`${method} ${path}: статус ${answer.status}`, answer);
  }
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
