import { useEffect, useState } from 'react';

import { readUserRecord } from '../records/userRecord';
import { selectUserInfo } from '../state/selectors';
import { useAppSelector } from '../state/store';
import type { EventsChannelRef } from './eventsChannel';
import { EventsConnector } from './eventsConnector';

// The events channel follows the signed-in user: it opens once a user is known (cached or
// fresh), and it is closed when that user signs out or another user takes over, then opened
// again with the token of whoever is signed in next.
export function useEventsChannel(): EventsChannelRef {
  const [connector] = useState(() => new EventsConnector());
  const userInfo = useAppSelector(selectUserInfo);
  const userId = userInfo ? readUserRecord(userInfo).id : undefined;

  useEffect(() => {
    if (userId === undefined) return;
    void connector.connectEvents(false);
    return () => connector.close();
  }, [connector, userId]);

  return connector.wsRef;
}
