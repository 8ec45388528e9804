// The client's only door to the native host. Outside the host (tests, a plain browser) every
// request fails with a clear message instead of throwing on a missing object.

const NO_HOST = 'the native host is not available';

function host(): KivoraHostApi {
  const api = typeof window === 'undefined' ? undefined : window.kivoraHost;
  if (!api) throw new Error(NO_HOST);
  return api;
}

export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return host().invoke<T>(command, args);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<number> {
  try {
    return host().listen<T>(event, (delivery) => handler(delivery.payload));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function unlisten(id: number): void {
  window.kivoraHost?.unlisten(id);
}

export function osType(): 'linux' | 'macos' | 'windows' {
  return window.kivoraHost?.osType ?? 'linux';
}

// The configuration a development host hands the page in place of the built-in one.
export function hostConfig(): Record<string, string> {
  return (typeof window !== 'undefined' && window.kivoraHost?.config) || {};
}
