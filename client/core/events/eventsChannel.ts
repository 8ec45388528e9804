import { sendWebSocketText } from '../host/websocket';
import { errorText } from './errorText';

// One open connection to the service's events endpoint. Sending never fails towards the caller:
// over a broken connection a message is lost with a console line, and the progress save still
// carries the progress.
export class EventsChannel {
  constructor(readonly id: number) {}

  async send(text: string): Promise<void> {
    try {
      await sendWebSocketText(this.id, text);
    } catch (error) {
      console.error('Не удалось отправить событие:', errorText(error));
    }
  }
}

// The holder of the current channel (`wsRef`); a reconnection replaces what it holds, so a user
// reads `current` at each send.
export interface EventsChannelRef {
  current: EventsChannel | undefined;
}
