import { createContext, useContext } from 'react';

import type { EventsChannelRef } from './eventsChannel';

// Hands the events channel holder from the root to the player screen.
export const EventsChannelContext = createContext<EventsChannelRef>({ current: undefined });

export const useWsRef = () => useContext(EventsChannelContext);
