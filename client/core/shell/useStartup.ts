import { useEffect } from 'react';

import { handleDeepLink } from '../deepLinks/handleDeepLink';
import { listenForDeepLinks } from '../deepLinks/listenForDeepLinks';
import { restorePreferences } from '../persistence/preferenceStore';
import { useAppDispatch } from '../state/store';
import { restoreSession } from './restoreSession';

// The start-up of the client, in order: restore the preferences (not awaited), restore the
// user when a session exists, and listen for deep links for the life of the page.
export function useStartup() {
  const dispatch = useAppDispatch();

  useEffect(() => {
    restorePreferences().catch((error: unknown) => console.error('Ошибка восстановления настроек:', error));
    void dispatch(restoreSession());
    return listenForDeepLinks((payload) => void dispatch(handleDeepLink(payload)));
  }, [dispatch]);
}
