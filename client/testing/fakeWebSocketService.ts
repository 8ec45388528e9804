import type { WebSocketDelivery, WebSocketHeaders } from '../core/host/websocket';
import { WEBSOCKET_MESSAGE_EVENT } from '../core/host/websocket';
import type { FakeHost } from './fakeHost';

// The host's WebSocket service as the page sees it, added to a fake host: connections open with
// ids 1, 2, … unless a failure is queued; a closed or dropped connection is forgotten, so a send
// to it fails; a disconnect is answered with the close record the service delivers.
export function installFakeWebSocketService(host: FakeHost) {
  const api = window.kivoraHost!;
  const invokeHost = api.invoke.bind(api);
  const connects: { url: string; headers: WebSocketHeaders }[] = [];
  const sent: { id: number; message: unknown }[] = [];
  const disconnects: number[] = [];
  const queuedFailures: string[] = [];
  const open = new Set<number>();
  const dropped = new Set<number>();
  let nextId = 1;
  let heldConnect: Promise<void> | undefined;

  const deliver = (id: number, message: WebSocketDelivery) =>
    host.emit(WEBSOCKET_MESSAGE_EVENT, { id, message });

  const run = (command: string, args: Record<string, unknown>): Promise<unknown> => {
    const id = Number(args.id);
    switch (command) {
      case 'websocket.connect': {
        connects.push({ url: String(args.url), headers: args.headers as WebSocketHeaders });
        const failure = queuedFailures.shift();
        if (failure !== undefined) return Promise.reject(failure);
        const id = nextId++;
        const opened = heldConnect ?? Promise.resolve();
        heldConnect = undefined;
        return opened.then(() => {
          if (!dropped.has(id)) open.add(id);
          return id;
        });
      }
      case 'websocket.send':
        if (!open.has(id)) return Promise.reject(`WebSocket connection ${id} not found`);
        sent.push({ id, message: args.message });
        return Promise.resolve(null);
      case 'websocket.disconnect':
        disconnects.push(id);
        if (!open.delete(id)) return Promise.reject(`WebSocket connection ${id} not found`);
        queueMicrotask(() =>
          deliver(id, { type: 'Close', data: { code: 1000, reason: 'Disconnected by client' } }),
        );
        return Promise.resolve(null);
      default:
        return Promise.reject(`unknown operation ${command}`);
    }
  };

  api.invoke = ((command: string, args: Record<string, unknown> = {}) => {
    if (!command.startsWith('websocket.')) return invokeHost(command, args);
    // still recorded among the host's commands
    void invokeHost(command, args);
    return run(command, args);
  }) as typeof api.invoke;

  return {
    connects,
    sent,
    disconnects,
    // The next connection opens only when the given function is called.
    holdNextConnect(): () => void {
      let release = () => {};
      heldConnect = new Promise<void>((resolve) => (release = resolve));
      return release;
    },
    // The next connect attempts fail with these texts, one each.
    failConnects: (...failures: string[]) => queuedFailures.push(...failures),
    deliver,
    // The connection ends without the peer's close frame, as the service reports it (also one
    // whose connect answer is still held).
    drop(id: number) {
      open.delete(id);
      dropped.add(id);
      deliver(id, 'WebSocket error: the connection closed without a closing handshake');
    },
    // The bearer token each connect attempt carried, in order.
    tokens: () =>
      connects.map(({ headers }) => headers.find(([name]) => name === 'Authorization')?.[1]),
  };
}

export type FakeWebSocketService = ReturnType<typeof installFakeWebSocketService>;
