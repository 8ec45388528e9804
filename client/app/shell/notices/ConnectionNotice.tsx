import { useEffect, useState } from 'react';

import { useConnectionState, useReconnects } from '../../../core/connection/useConnection';

// How long "Соединение восстановлено" stays once the service answers again.
export const RESTORED_NOTICE_MS = 3000;

// Tells the viewer that the service does not answer, and for a moment that it does again.
export function ConnectionNotice() {
  const state = useConnectionState();
  const reconnects = useReconnects();
  // The return whose notice has gone.
  const [dismissed, setDismissed] = useState(reconnects);
  const restored = state === 'reachable' && reconnects !== dismissed;

  useEffect(() => {
    if (!restored) return;
    const timer = setTimeout(() => setDismissed(reconnects), RESTORED_NOTICE_MS);
    return () => clearTimeout(timer);
  }, [restored, reconnects]);

  if (state === 'unreachable') {
    return <p className="status-notice offline">Нет соединения с сервером — повторяем попытку…</p>;
  }
  if (restored) return <p className="status-notice restored">Соединение восстановлено</p>;
  return null;
}
