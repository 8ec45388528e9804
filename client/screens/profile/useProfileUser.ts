import { useEffect, useState } from 'react';

import { findCachedUser, storeCachedUser } from '../shared/users/usersCache';
import { fetchUserInfo } from './profileRequests';

type RawUser = Record<string, unknown>;

// The record of the user whose profile is shown: the viewer's own record as held in the state
// (no request), or the cached record at once and then the service's. Nothing for an empty name;
// an answer for a name no longer shown is dropped. Asked again when the connection returns
// (`reconnectRound`).
export function useProfileUser(
  username: string,
  viewer: RawUser | null | undefined,
  reconnectRound: number,
): RawUser | undefined {
  const viewerName = viewer ? viewer.username : undefined;
  const own = username !== '' && username === viewerName;
  const [loaded, setLoaded] = useState<{ username: string; user: RawUser }>();

  useEffect(() => {
    if (username === '' || own) return;
    let current = true;
    let answered = false;
    findCachedUser(username).then((cached) => {
      if (current && !answered && cached) setLoaded({ username, user: cached });
    });
    fetchUserInfo(username).then(
      (user) => {
        void storeCachedUser(user);
        answered = true;
        if (current) setLoaded({ username, user });
      },
      (error: unknown) => console.error('Не удалось загрузить профиль:', error),
    );
    return () => {
      current = false;
    };
  }, [username, own, reconnectRound]);

  if (own) return viewer ?? undefined;
  return loaded?.username === username ? loaded.user : undefined;
}
