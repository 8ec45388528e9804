import { invoke, listen } from './bridge';
import type { WebSocketDelivery, WebSocketHeaders } from './contract';

export type { WebSocketDelivery, WebSocketHeaders, WebSocketMessage } from './contract';

// The host's WebSocket service. Every delivery of every connection arrives as one event that
// names its connection.
export const WEBSOCKET_MESSAGE_EVENT = 'websocket://message';

// Opens a connection with the given request headers; answers its id once it is open.
export const connectWebSocket = (url: string, headers: WebSocketHeaders) =>
  invoke('websocket.connect', { url, headers });

export const sendWebSocketText = (id: number, text: string) =>
  invoke('websocket.send', { id, message: { type: 'Text', data: text } });

// Closes with code 1000 and "Disconnected by client".
export const disconnectWebSocket = (id: number) => invoke('websocket.disconnect', { id });

export const onWebSocketDelivery = (handler: (id: number, delivery: WebSocketDelivery) => void) =>
  listen(WEBSOCKET_MESSAGE_EVENT, ({ id, message }) => handler(id, message));
