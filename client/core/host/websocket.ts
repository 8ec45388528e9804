import { invoke, listen } from './bridge';

// The host's WebSocket service. Every delivery of every connection arrives as one event that
// names its connection.
export const WEBSOCKET_MESSAGE_EVENT = 'websocket://message';

export type WebSocketMessage =
  | { type: 'Text'; data: string }
  | { type: 'Binary' | 'Ping' | 'Pong'; data: number[] }
  | { type: 'Close'; data: { code: number; reason: string } };

// A message record, or a text that describes a failure of the connection.
export type WebSocketDelivery = WebSocketMessage | string;

export type WebSocketHeaders = [name: string, value: string][];

// Opens a connection with the given request headers; answers its id once it is open.
export const connectWebSocket = (url: string, headers: WebSocketHeaders) =>
  invoke<number>('websocket.connect', { url, headers });

export const sendWebSocketText = (id: number, text: string) =>
  invoke<null>('websocket.send', { id, message: { type: 'Text', data: text } });

// Closes with code 1000 and "Disconnected by client".
export const disconnectWebSocket = (id: number) => invoke<null>('websocket.disconnect', { id });

export const onWebSocketDelivery = (handler: (id: number, delivery: WebSocketDelivery) => void) =>
  listen<{ id: number; message: WebSocketDelivery }>(WEBSOCKET_MESSAGE_EVENT, ({ id, message }) =>
    handler(id, message),
  );
