import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { WebSocketDelivery } from '../host/websocket';
import { clearSession, storeGrant } from '../session/sessionGrant';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { EventsConnector } from './eventsConnector';
import {
  installFakeWebSocketService,
  type FakeWebSocketService,
} from '../../testing/fakeWebSocketService';

const EVENTS_ADDRESS = 'ws://127.0.0.1:8790/api/events/ws/connect';
const DROPPED = 'WebSocket error: the connection closed without a closing handshake';

const host = fakeHostForEachTest();
quietConsole();
let ws: FakeWebSocketService;
let connector: EventsConnector;
// The service's answers to connection checks (HEAD requests).
let requests: RecordedRequest[];
const checks = () => requests.filter((r) => r.method === 'HEAD');

// Lets every pending host answer and its follow-ups run (timers are fake, this is not).
const settle = () => new Promise((resolve) => setImmediate(resolve));
const after = async (ms: number) => {
  vi.advanceTimersByTime(ms);
  await settle();
};
const logLines = () => vi.mocked(console.log).mock.calls.map((call) => call.join(' '));

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  ws = installFakeWebSocketService(host);
  requests = installRecordingFetch();
  await storeGrant('tok-a', 'ref-a');
  connector = new EventsConnector();
});
afterEach(async () => {
  connector.close();
  await settle();
  vi.useRealTimers();
});

describe('events channel', () => {
  it('opens at the events address with the bearer token of the moment, once', async () => {
    await connector.connectEvents(false);
    await connector.connectEvents(false);

    expect(ws.connects).toEqual([
      { url: EVENTS_ADDRESS, headers: [['Authorization', 'Bearer tok-a']] },
    ]);
    expect(connector.wsRef.current?.id).toBe(1);
    expect(logLines()).toEqual(['✅ WebSocket подключен']);
    const consoleText = JSON.stringify([
      vi.mocked(console.log).mock.calls,
      vi.mocked(console.error).mock.calls,
    ]);
    expect(consoleText).not.toContain('tok-a');
  });

  it('retries a failed connection every 3 s until it opens', async () => {
    ws.failConnects('Connection refused', 'Connection refused');
    await connector.connectEvents(false);
    expect(console.error).toHaveBeenCalledWith('❌ Ошибка при подключении:', 'Connection refused');
    expect(connector.wsRef.current).toBeUndefined();

    await after(2999);
    expect(ws.connects).toHaveLength(1);
    await after(1);
    expect(ws.connects).toHaveLength(2);
    expect(logLines()).toContain('🔄 Повторное подключение...');
    await after(3000);
    expect(ws.connects).toHaveLength(3);
    expect(connector.wsRef.current?.id).toBe(1);
    await after(6000);
    expect(ws.connects).toHaveLength(3);
  });

  it('gives up a dropped connection once and replaces it 3 s later with the current token', async () => {
    await connector.connectEvents(false);
    await storeGrant('tok-renewed', 'ref-a');

    ws.drop(1);
    ws.deliver(1, 'WebSocket error: Connection reset by peer');
    await settle();
    expect(ws.disconnects).toEqual([1]);
    expect(logLines()).toContain(`📩 Сообщение от сервера: ${DROPPED}`);
    expect(connector.wsRef.current?.id).toBe(1);

    await after(3000);
    expect(ws.tokens()).toEqual(['Bearer tok-a', 'Bearer tok-renewed']);
    expect(connector.wsRef.current?.id).toBe(2);

    ws.deliver(1, 'WebSocket error: late report');
    await after(3000);
    expect(ws.connects).toHaveLength(2);
    expect(ws.disconnects).toEqual([1]);
  });

  it('arranges one reconnection while one is pending, so sign-out can cancel it', async () => {
    connector.scheduleReconnect();
    await after(1000);
    connector.scheduleReconnect();
    await after(2000);
    expect(ws.connects).toHaveLength(1);

    connector.scheduleReconnect();
    connector.scheduleReconnect();
    connector.close();
    await after(10000);
    expect(ws.connects).toHaveLength(1);
  });

  it.each<[string, WebSocketDelivery, string]>([
    ['a failure text without the word', 'connection closed normally', 'connection closed normally'],
    [
      'a text message that mentions an error',
      { type: 'Text', data: '{"error":"bad key"}' },
      'Text {"error":"bad key"}',
    ],
    ['a ping', { type: 'Ping', data: [1, 2] }, 'Ping [1,2]'],
  ])('logs %s and keeps the connection without reconnecting', async (_, delivery, logged) => {
    await connector.connectEvents(false);
    ws.deliver(1, delivery);
    await after(3000);
    expect(logLines().find((line) => line.startsWith('📩 Сообщение от сервера:'))).toContain(
      logged,
    );
    expect(ws.connects).toHaveLength(1);
    expect(ws.disconnects).toEqual([]);
    expect(connector.wsRef.current?.id).toBe(1);
  });

  it.each([1000, 1001, 1011])(
    'a close frame with code %i from the service is logged and replaced 3 s later, once',
    async (code) => {
      await connector.connectEvents(false);
      ws.deliver(1, { type: 'Close', data: { code, reason: 'bye' } });
      ws.deliver(1, { type: 'Close', data: { code, reason: 'bye' } });
      await settle();
      expect(logLines()).toContain(
        `📩 Сообщение от сервера: {"type":"Close","data":{"code":${code},"reason":"bye"}} Close {"code":${code},"reason":"bye"}`,
      );
      await after(3000);
      expect(ws.connects).toHaveLength(2);
      expect(connector.wsRef.current?.id).toBe(2);
      await after(6000);
      expect(ws.connects).toHaveLength(2);
      // A close frame is the service's answer: the connection is not checked.
      expect(checks()).toEqual([]);
    },
  );

  it.each([
    [
      'without an answer checks the connection once per outage',
      'Could not connect to 127.0.0.1: Connection refused',
      1,
    ],
    ['refused by the service does not check it', 'Server rejected WebSocket handshake', 0],
  ])('a connect that fails %s', async (_, failure, probes) => {
    ws.failConnects(failure, failure, failure);
    await connector.connectEvents(false);
    for (let retry = 0; retry < 3; retry += 1) await after(3000);
    expect(ws.connects).toHaveLength(4);
    expect(connector.wsRef.current?.id).toBe(1);
    expect(checks()).toHaveLength(probes);
    // A new outage: a drop of the open channel, then a failed connect.
    ws.failConnects(failure);
    ws.drop(1);
    await after(3000);
    await after(3000);
    expect(ws.connects).toHaveLength(6);
    expect(checks()).toHaveLength(probes + 1);
  });

  describe('deliveries that overtake the connect answer', () => {
    const hello: WebSocketDelivery = { type: 'Text', data: '{"key":"hello"}' };
    it.each<[string, (ws: FakeWebSocketService) => void, string[]]>([
      ['a drop', (ws) => ws.drop(1), [DROPPED]],
      [
        'a message, then a drop',
        (ws) => {
          ws.deliver(1, hello);
          ws.drop(1);
        },
        ['{"type":"Text","data":"{\\"key\\":\\"hello\\"}"} Text {"key":"hello"}', DROPPED],
      ],
    ])(
      '%s: kept, handled in order once the answer is, then the channel reconnects',
      async (_, early, logged) => {
        const release = ws.holdNextConnect();
        const attempt = connector.connectEvents(false);
        await settle();
        early(ws);
        await settle();
        expect(logLines()).toEqual([]);
        release();
        await attempt;

        expect(logLines()).toEqual([
          '✅ WebSocket подключен',
          ...logged.map((line) => `📩 Сообщение от сервера: ${line}`),
        ]);
        expect(ws.disconnects).toEqual([1]);
        await after(3000);
        expect(ws.connects).toHaveLength(2);
        expect(connector.wsRef.current?.id).toBe(2);
      },
    );

    it('keeps nothing once no connect answer is pending', async () => {
      await connector.connectEvents(false);
      ws.deliver(2, DROPPED);
      ws.drop(1);
      await after(3000);
      expect(ws.connects).toHaveLength(2);
      expect(connector.wsRef.current?.id).toBe(2);
      expect(ws.disconnects).toEqual([1]);
    });
  });

  it('with no token yet, tries again every 3 s and opens once the session has one', async () => {
    await clearSession();
    await connector.connectEvents(false);
    await after(6000);
    expect(ws.connects).toEqual([]);

    await storeGrant('tok-late', 'ref-late');
    await after(3000);
    expect(ws.tokens()).toEqual(['Bearer tok-late']);
    expect(connector.wsRef.current?.id).toBe(1);
    await after(6000);
    expect(ws.connects).toHaveLength(1);
  });

  it('ignores deliveries of connections it did not open', async () => {
    await connector.connectEvents(false);
    ws.deliver(7, DROPPED);
    await after(3000);
    expect(ws.connects).toHaveLength(1);
    expect(logLines()).toEqual(['✅ WebSocket подключен']);
  });

  describe('closed at sign-out', () => {
    it('disconnects the open channel and does not reconnect when it then fails', async () => {
      await connector.connectEvents(false);
      connector.close();
      await settle();
      expect(ws.disconnects).toEqual([1]);
      expect(connector.wsRef.current).toBeUndefined();
      expect(logLines()).toContain(
        '📩 Сообщение от сервера: {"type":"Close","data":{"code":1000,"reason":"Disconnected by client"}} Close {"code":1000,"reason":"Disconnected by client"}',
      );

      ws.deliver(1, DROPPED);
      await after(10000);
      expect(ws.connects).toHaveLength(1);
    });

    it('cancels a pending reconnection', async () => {
      ws.failConnects('Connection refused');
      await connector.connectEvents(false);
      connector.close();
      await after(10000);
      expect(ws.connects).toHaveLength(1);
    });

    it('closes a connection that opens only after the sign-out, and keeps no handle', async () => {
      const release = ws.holdNextConnect();
      const attempt = connector.connectEvents(false);
      await settle();
      expect(ws.connects).toHaveLength(1);
      connector.close();
      release();
      await attempt;
      await settle();

      expect(ws.disconnects).toEqual([1]);
      expect(connector.wsRef.current).toBeUndefined();
      expect(logLines()).not.toContain('✅ WebSocket подключен');
    });

    it('makes no attempt when the sign-out comes while the token is being read', async () => {
      const attempt = connector.connectEvents(false);
      connector.close();
      await attempt;
      await after(3000);
      expect(ws.connects).toEqual([]);
    });

    it('never opens without a token: neither a reconnection after the session is gone nor a fresh start', async () => {
      await connector.connectEvents(false);
      await clearSession();
      ws.drop(1);
      ws.deliver(1, DROPPED);
      await after(10000);
      const nextStart = new EventsConnector();
      await nextStart.connectEvents(false);
      await after(10000);

      expect(ws.tokens()).toEqual(['Bearer tok-a']);
      expect(nextStart.wsRef.current).toBeUndefined();
    });

    it('opens again for the next user with that user’s token', async () => {
      await connector.connectEvents(false);
      connector.close();
      await storeGrant('tok-b', 'ref-b');
      await connector.connectEvents(false);

      expect(ws.tokens()).toEqual(['Bearer tok-a', 'Bearer tok-b']);
      expect(connector.wsRef.current?.id).toBe(2);
    });
  });

  it('sends a text frame on the current connection, and a send over a lost one only logs', async () => {
    await connector.connectEvents(false);
    await connector.wsRef.current!.send('{"key":"send_watch_data"}');
    expect(ws.sent).toEqual([
      { id: 1, message: { type: 'Text', data: '{"key":"send_watch_data"}' } },
    ]);

    ws.drop(1);
    await expect(connector.wsRef.current!.send('{}')).resolves.toBeUndefined();
    expect(console.error).toHaveBeenCalledWith(
      'Не удалось отправить событие:',
      'WebSocket connection 1 not found',
    );
    expect(ws.sent).toHaveLength(1);
  });
});
