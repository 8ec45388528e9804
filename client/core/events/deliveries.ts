import type { WebSocketDelivery } from '../host/websocket';

// A failure report of the connection (a text, never a message record) that gives it up.
export const isFailureDelivery = (delivery: WebSocketDelivery): delivery is string =>
  typeof delivery === 'string' && delivery.includes('error');

export const isCloseDelivery = (delivery: WebSocketDelivery): boolean =>
  typeof delivery !== 'string' && delivery.type === 'Close';

// A failure report or a close frame, whatever its code: the connection is over.
export const endsConnection = (delivery: WebSocketDelivery): boolean =>
  isFailureDelivery(delivery) || isCloseDelivery(delivery);

// The texts of a failed connect in which the service answered the opening request but did not
// accept it (a refused token, another status): the service is there, only the channel is not.
const HANDSHAKE_ANSWERED =
  /(rejected|ignored) WebSocket handshake|Unsupported WebSocket|Incorrect WebSocket/i;

export const connectGotAnswer = (errorText: string): boolean => HANDSHAKE_ANSWERED.test(errorText);

// The delivery, its kind and its data, as texts for the console line.
export function describeDelivery(delivery: WebSocketDelivery): string[] {
  if (typeof delivery === 'string') return [delivery];
  const data = typeof delivery.data === 'string' ? delivery.data : JSON.stringify(delivery.data);
  return [JSON.stringify(delivery), delivery.type, data];
}
