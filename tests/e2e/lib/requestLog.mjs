// The stand-in's request log: what the client sent, for counting and inspecting requests instead
// of guessing from the screen. `service` is what startService() returned.
import { setTimeout as sleep } from 'node:timers/promises';

// Filter members: `path` (the target — path with query — starts with it), `contains` (the target
// holds it), `method`, `after` (only requests logged after the one with this id).
function query({ path, contains, method, after } = {}) {
  const params = new URLSearchParams();
  if (path !== undefined) params.set('path', path);
  if (contains !== undefined) params.set('contains', contains);
  if (method !== undefined) params.set('method', method);
  if (after !== undefined) params.set('after', String(after));
  const text = params.toString();
  return text ? `requests?${text}` : 'requests';
}

// The logged requests that match, oldest first: {id, at, method, path, headers, body, body_size,
// body_note?, status}.
export function requests(service, filter) {
  return service.control('GET', query(filter));
}

export function clearRequests(service) {
  return service.control('DELETE', 'requests');
}

// The id of the newest logged request (0 when none), to look only at what comes after it.
export async function lastRequestId(service) {
  const all = await requests(service);
  return all.length ? all[all.length - 1].id : 0;
}

// Waits until at least `count` (default 1) matching requests are logged and returns them all.
// With `answered`, only requests whose answer was already sent count.
export async function waitForRequests(service, { count = 1, answered = false, timeout = 15000, ...filter } = {}) {
  const end = Date.now() + timeout;
  let found = [];
  for (;;) {
    found = (await requests(service, filter)).filter((entry) => !answered || entry.status !== 0);
    if (found.length >= count) return found;
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${count} request(s) ${JSON.stringify(filter)}; saw ${found.length}`);
    }
    await sleep(50);
  }
}
