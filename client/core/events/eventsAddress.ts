// The service's events endpoint: the API host with the WebSocket scheme in place of the web one
// (https becomes wss, http becomes ws).
export const eventsAddress = (apiHost: string) =>
  apiHost.replace(/^http/i, 'ws') + 'events/ws/connect';

// The opening request's headers: the bearer token of the signed-in viewer.
export const eventsHeaders = (accessToken: string): [string, string][] => [['Authorization', `Bearer ${accessToken}`]];
