// The client's only door to the native host. Outside the host (tests, a plain browser) every
// request fails with a clear message instead of throwing on a missing object.
import type {
  ArgsParameter,
  CommandName,
  CommandResult,
  EventName,
  EventPayload,
} from './contract';

const NO_HOST = 'the native host is not available';

function host(): KivoraHostApi {
  const api = typeof window === 'undefined' ? undefined : window.kivoraHost;
  if (!api) throw new Error(NO_HOST);
  return api;
}

// Calls a host command or stock operation; its arguments and answer are those of the contract.
export function invoke<C extends CommandName>(
  command: C,
  ...[args]: ArgsParameter<C>
): Promise<CommandResult<C>> {
  try {
    return host().invoke(command, args ?? {}) as Promise<CommandResult<C>>;
  } catch (error) {
    return Promise.reject(error);
  }
}

// Listens to a host event; answers the id to unlisten with.
export function listen<E extends EventName>(
  event: E,
  handler: (payload: EventPayload<E>) => void,
): Promise<number> {
  try {
    return host().listen(event, (delivery) => handler(delivery.payload as EventPayload<E>));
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
