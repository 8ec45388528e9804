import { useEffect, useSyncExternalStore } from 'react';

import { connection } from './connection';
import type { ConnectionState } from './connectionMonitor';

const subscribe = (listener: () => void) => connection.subscribe(listener);

export const useConnectionState = (): ConnectionState =>
  useSyncExternalStore(subscribe, () => connection.state);

// The way a page asks to be refreshed when the connection returns: a number that grows each
// time it does. Put it among the dependencies of the effect that loads the page's data.
export const useReconnects = (): number => useSyncExternalStore(subscribe, () => connection.reconnects);

// While the service is unreachable, the window regaining focus probes it at once.
export function useProbeOnFocus(): void {
  useEffect(() => {
    const probe = () => connection.probeNow();
    window.addEventListener('focus', probe);
    return () => window.removeEventListener('focus', probe);
  }, []);
}
