import { useEffect } from 'react';

import { setPlayerMessage } from '../../core/state/commonSlice';
import { selectPlayerMessage } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';

export const MESSAGE_LIFETIME_MS = 10_000;

// The pill at the top of the player. Each message that appears is cleared 10 s later; a later
// message does not restart that clock.
export function PlayerMessageOverlay() {
  const message = useAppSelector(selectPlayerMessage);
  const dispatch = useAppDispatch();

  useEffect(() => {
    if (!message) return;
    setTimeout(() => dispatch(setPlayerMessage('')), MESSAGE_LIFETIME_MS);
  }, [message, dispatch]);

  // a polite live region: a screen reader reads each message as it appears
  return (
    <div className={message ? 'player_alert' : 'player_alert hidden'} role="status">
      {message}
    </div>
  );
}
