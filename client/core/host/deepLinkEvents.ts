import { listen } from './bridge';

// The deep-link service's event for links received while the client runs (payload: list of links).
export const DEEP_LINK_SERVICE_EVENT = 'deep-link://new-url';
// The application's own deep-link event (payload: a link or a list of links).
export const DEEP_LINK_APP_EVENT = 'deep-link';

export type DeepLinkPayload = string | string[];

export const onDeepLinkServiceEvent = (handler: (links: DeepLinkPayload) => void) =>
  listen(DEEP_LINK_SERVICE_EVENT, handler);
export const onDeepLinkAppEvent = (handler: (links: DeepLinkPayload) => void) =>
  listen(DEEP_LINK_APP_EVENT, handler);
