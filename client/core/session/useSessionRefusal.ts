import { useSyncExternalStore } from 'react';

import { sessionRefusal, subscribeSessionRefusal, type SessionRefusal } from './sessionRefusal';

export const useSessionRefusal = (): SessionRefusal => useSyncExternalStore(subscribeSessionRefusal, sessionRefusal);
