import { useEffect, useState } from 'react';

import { fetchPresence } from '../shared/users/presenceRequest';

// The presence records of the profile's user, asked once while the profile is shown, and again
// when the connection returns (`reconnectRound`).
export function useProfilePresence(username: string | undefined, reconnectRound: number): unknown[] {
  const [presence, setPresence] = useState<{ username: string; records: unknown[] }>();

  useEffect(() => {
    if (!username) return;
    let current = true;
    fetchPresence([username]).then(
      (records) => current && setPresence({ username, records }),
      (error: unknown) => console.error('Не удалось узнать, что смотрит пользователь:', error),
    );
    return () => {
      current = false;
    };
  }, [username, reconnectRound]);

  return presence && presence.username === username ? presence.records : [];
}
