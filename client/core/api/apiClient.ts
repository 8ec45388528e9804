import { ApiError } from './apiError';
import { authorizeRequest } from './authorizeRequest';
import { resolveAddress } from './resolveAddress';

export type ApiMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

export interface ApiRequestOptions {
  method?: ApiMethod;
  // A structured value is sent as JSON; a form, blob or text is sent as given.
  body?: unknown;
  headers?: Record<string, string>;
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

// Sends one request to the service and gives the answer's body (parsed when it is JSON).
// Fails with an ApiError when there is no answer or its status is outside 200–299.
async function request<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<T> {
  const { method = 'GET', body, headers: given = {} } = options;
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
  await authorizeRequest(headers);

  let response: Response;
  try {
    response = await fetch(resolveAddress(path), { method, headers, body: payload });
  } catch (error) {
    throw new ApiError(`${method} ${path}: нет ответа (${String(error)})`);
  }
  const answer = { status: response.status, body: await readBody(response) };
  if (response.status < 200 || response.status > 299) {
    throw new ApiError(`${method} ${path}: статус ${response.status}`, answer);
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
