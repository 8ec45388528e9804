import { vi } from 'vitest';

export interface RecordedRequest {
  method: string;
  url: string;
  // names in lower case
  headers: Record<string, string>;
  body: BodyInit | null | undefined;
}

export type FakeAnswer = { status: number; body?: unknown } | 'no answer';

// Replaces fetch with one that records every request and answers from the given function
// (status 200 with an empty JSON record when it gives nothing).
export function installRecordingFetch(answer: (request: RecordedRequest) => FakeAnswer | undefined = () => undefined) {
  const requests: RecordedRequest[] = [];
  vi.stubGlobal('fetch', async (input: string, init: RequestInit = {}) => {
    const request: RecordedRequest = {
      method: init.method ?? 'GET',
      url: String(input),
      headers: Object.fromEntries(
        [...new Headers(init.headers).entries()].map(([name, value]) => [name.toLowerCase(), value]),
      ),
      body: init.body,
    };
    requests.push(request);
    await Promise.resolve();
    const reply = answer(request) ?? { status: 200, body: {} };
    if (reply === 'no answer') throw new TypeError('Load failed');
    const text = typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body ?? null);
    return new Response(reply.status === 204 ? null : text, { status: reply.status });
  });
  return requests;
}
