import { config } from '../config/config';
import { connection } from '../connection/connection';
import {
  connectWebSocket,
  disconnectWebSocket,
  onWebSocketDelivery,
  type WebSocketDelivery,
} from '../host/websocket';
import { SessionName } from '../persistence/storageKeys';
import { readSessionValue } from '../session/sessionValues';
import {
  connectGotAnswer,
  describeDelivery,
  endsConnection,
  isFailureDelivery,
} from './deliveries';
import { errorText } from './errorText';
import { eventsAddress, eventsHeaders } from './eventsAddress';
import { EventsChannel, type EventsChannelRef } from './eventsChannel';

const RECONNECT_DELAY_MS = 3000;

// Keeps the signed-in viewer's events channel in `wsRef`: opens it with the viewer's token, opens
// it again 3 s after a failure, a drop or a close from the service, and closes it for good when the
// viewer signs out, so that no later viewer's watch data travels under an earlier viewer's token.
// A channel lost without an answer from the service has the connection checked, once until the
// channel opens again.
export class EventsConnector {
  readonly wsRef: EventsChannelRef = { current: undefined };
  // Every connection opened here, with whether it has been given up.
  private readonly connections = new Map<number, { givenUp: boolean }>();
  // Deliveries that arrived while a connect answer was still on its way: the host reports a
  // connection as soon as it opens, so a drop right after the handshake can come before the id.
  private readonly early = new Map<number, WebSocketDelivery[]>();
  private connecting = 0;
  private listening: Promise<number> | undefined;
  private reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  // Raised by each close: an attempt begun before it keeps nothing it opens.
  private generation = 0;
  // Whether the connection has been checked since the channel was last open.
  private checked = false;

  async connectEvents(reconnect: boolean): Promise<void> {
    const generation = this.generation;
    const accessToken = await readSessionValue(SessionName.access);
    if (generation !== this.generation) return;
    if (this.wsRef.current && !reconnect) return;
    // Without a token the service refuses the channel: try again as after a failure, until
    // the session has one or the viewer signs out.
    if (!accessToken) {
      console.log('WebSocket не подключен: нет токена доступа');
      this.scheduleReconnect();
      return;
    }
    try {
      await this.listenForDeliveries();
      const id = await this.connect(accessToken);
      if (generation !== this.generation) {
        this.giveUp(id);
      } else {
        this.connections.set(id, { givenUp: false });
        this.wsRef.current = new EventsChannel(id);
        this.checked = false;
        connection.reportAnswer();
        console.log('✅ WebSocket подключен');
      }
      this.deliverEarly(id);
    } catch (error) {
      if (this.connecting === 0) this.early.clear();
      if (generation !== this.generation) return;
      const text = errorText(error);
      console.error('❌ Ошибка при подключении:', text);
      if (!connectGotAnswer(text)) this.checkConnection();
      this.scheduleReconnect();
    }
  }

  // One reconnection 3 s from now; while one is pending, another is not arranged.
  scheduleReconnect(): void {
    if (this.reconnectTimer !== undefined) return;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = undefined;
      console.log('🔄 Повторное подключение...');
      void this.connectEvents(true);
    }, RECONNECT_DELAY_MS);
  }

  // Sign-out: the open channel is closed, and no reconnection is pending or kept any more.
  close(): void {
    this.generation++;
    clearTimeout(this.reconnectTimer);
    this.reconnectTimer = undefined;
    const channel = this.wsRef.current;
    this.wsRef.current = undefined;
    if (channel) this.giveUp(channel.id);
  }

  private async connect(accessToken: string): Promise<number> {
    this.connecting++;
    try {
      return await connectWebSocket(eventsAddress(config.apiHost), eventsHeaders(accessToken));
    } finally {
      this.connecting--;
    }
  }

  // What arrived for `id` before its connect answer, in order; what is kept for ids no pending
  // connect can answer any more is let go.
  private deliverEarly(id: number): void {
    const deliveries = this.early.get(id) ?? [];
    this.early.delete(id);
    if (this.connecting === 0) this.early.clear();
    for (const delivery of deliveries) this.receive(id, delivery);
  }

  private receive(id: number, delivery: WebSocketDelivery): void {
    const opened = this.connections.get(id);
    if (!opened) {
      if (this.connecting > 0) this.early.set(id, [...(this.early.get(id) ?? []), delivery]);
      return;
    }
    if (endsConnection(delivery) && !opened.givenUp) {
      this.giveUp(id);
      this.scheduleReconnect();
      // A drop may mean the service has gone; a close frame is its answer.
      if (isFailureDelivery(delivery)) this.checkConnection();
    }
    console.log('📩 Сообщение от сервера:', ...describeDelivery(delivery));
  }

  private checkConnection(): void {
    if (this.checked) return;
    this.checked = true;
    connection.suspect();
  }

  // Later deliveries of a connection given up are only logged. The host forgets a connection
  // once it has closed, so a disconnect after a drop finds nothing to close and is let go.
  private giveUp(id: number): void {
    this.connections.set(id, { givenUp: true });
    disconnectWebSocket(id).catch(() => undefined);
  }

  private listenForDeliveries(): Promise<number> {
    this.listening ??= onWebSocketDelivery((id, delivery) => this.receive(id, delivery)).catch(
      (error: unknown) => {
        this.listening = undefined;
        throw error;
      },
    );
    return this.listening;
  }
}
