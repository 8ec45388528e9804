import type { WebSocketDelivery } from '../host/websocket';

// A failure report of the connection (a text, never a message record) that gives it up.
export const isFailureDelivery = (delivery: WebSocketDelivery): delivery is string =>
  typeof delivery === 'string' && delivery.includes('error');

// A failure report or a close frame: the connection is over.
export const endsConnection = (delivery: WebSocketDelivery): boolean =>
  isFailureDelivery(delivery) || (typeof delivery !== 'string' && delivery.type === 'Close');

// The delivery, its kind and its data, as texts for the console line.
export function describeDelivery(delivery: WebSocketDelivery): string[] {
  if (typeof delivery === 'string') return [delivery];
  const data = typeof delivery.data === 'string' ? delivery.data : JSON.stringify(delivery.data);
  return [JSON.stringify(delivery), delivery.type, data];
}
