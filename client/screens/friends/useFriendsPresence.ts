import { useEffect, useState } from 'react';

import { fetchPresence } from '../shared/users/presenceRequest';

// How often the presence of the friends on the shown page is asked again.
export const PRESENCE_REFRESH_MS = 10_000;

// The presence records of the named users: asked when the names change and again every
// PRESENCE_REFRESH_MS while they are shown, and at once when the connection returns
// (`reconnectRound`). An answer for names no longer shown is dropped; a failure keeps what was
// there.
export function useFriendsPresence(usernames: string[] | undefined, reconnectRound: number): unknown[] {
  const [presences, setPresences] = useState<unknown[]>([]);
  const key = usernames ? JSON.stringify(usernames) : undefined;

  useEffect(() => {
    setPresences([]);
    if (key === undefined) return;
    const names = JSON.parse(key) as string[];
    if (names.length === 0) return;
    let current = true;
    const ask = () =>
      fetchPresence(names).then(
        (records) => current && setPresences(records),
        (error: unknown) => console.error('Не удалось узнать, что смотрят друзья:', error),
      );
    void ask();
    const timer = setInterval(ask, PRESENCE_REFRESH_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [key, reconnectRound]);

  return presences;
}
