import { useEffect, useState, useSyncExternalStore } from 'react';

import { connection } from './connection';
import type { ConnectionState } from './connectionMonitor';

const subscribe = (listener: () => void) => connection.subscribe(listener);

export const useConnectionState = (): ConnectionState =>
  useSyncExternalStore(subscribe, () => connection.state);

export const useReconnects = (): number => useSyncExternalStore(subscribe, () => connection.reconnects);

// The way a page asks to be refreshed when the connection returns: how many times it has returned
// since the component appeared (0 at first). Put it among the dependencies of the effect that
// loads the page's data; above 0 the effect runs because of a return.
export function useReconnectRound(): number {
  const reconnects = useReconnects();
  const [atStart] = useState(reconnects);
  return reconnects - atStart;
}

// While the service is unreachable, the window regaining focus probes it at once.
export function useProbeOnFocus(): void {
  useEffect(() => {
    const probe = () => connection.probeNow();
    window.addEventListener('focus', probe);
    return () => window.removeEventListener('focus', probe);
  }, []);
}
