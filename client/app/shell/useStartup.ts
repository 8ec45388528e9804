import { useEffect } from 'react';

import { handleDeepLink } from '../deepLinks/handleDeepLink';
import { listenForDeepLinks } from '../deepLinks/listenForDeepLinks';
import { restorePreferences } from '../../core/persistence/preferenceStore';
import { followWindowFullscreen } from '../../core/state/followWindowFullscreen';
import { useAppDispatch } from '../../core/state/store';
import { restoreSession } from '../../core/session/restoreSession';

// The start-up of the client, in order: restore the preferences (not awaited), restore the
// user when a session exists, and listen for deep links and the window's full screen for the life
// of the page.
export function useStartup() {
  const dispatch = useAppDispatch();

  useEffect(() => {
    restorePreferences().catch((error: unknown) =>
      console.error('Ошибка восстановления настроек:', error),
    );
    void dispatch(restoreSession());
    const stopFollowingWindow = followWindowFullscreen(dispatch);
    const stopListening = listenForDeepLinks((payload) => void dispatch(handleDeepLink(payload)));
    return () => {
      stopFollowingWindow();
      stopListening();
    };
  }, [dispatch]);
}
