// A second viewer on the live events channel: signs in to the stand-in by password and opens its
// own WebSocket connection (a plain HTTP upgrade, text frames only) to send watch data.
import { randomBytes } from 'node:crypto';
import { request } from 'node:http';

import { grantOf } from './viewers.mjs';

// A client frame: final, text, masked as clients must.
function textFrame(text) {
  const payload = Buffer.from(text);
  const length = payload.length;
  const header = length < 126 ? Buffer.from([0x81, 0x80 | length]) : Buffer.from([0x81, 0x80 | 126, length >> 8, length & 0xff]);
  const mask = randomBytes(4);
  const masked = Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]));
  return Buffer.concat([header, mask, masked]);
}

// The text messages of unmasked server frames in `buffer`; gives them and what is left over.
function readFrames(buffer) {
  const texts = [];
  for (;;) {
    if (buffer.length < 2) break;
    let length = buffer[1] & 0x7f;
    let offset = 2;
    if (length === 126) {
      if (buffer.length < 4) break;
      length = buffer.readUInt16BE(2);
      offset = 4;
    }
    if (buffer.length < offset + length) break;
    if ((buffer[0] & 0x0f) === 1) texts.push(buffer.subarray(offset, offset + length).toString());
    buffer = buffer.subarray(offset + length);
  }
  return { texts, rest: buffer };
}

export async function openEventsConnection(service, viewer) {
  const { accessToken: token } = await grantOf(service, viewer);
  const url = new URL('/api/events/ws/connect', service.base);
  const socket = await new Promise((resolve, reject) => {
    const upgrade = request({
      host: url.hostname,
      port: url.port,
      path: url.pathname,
      headers: {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': randomBytes(16).toString('base64'),
        Authorization: `Bearer ${token}`,
      },
    });
    upgrade.on('upgrade', (_, upgraded) => resolve(upgraded));
    upgrade.on('response', (response) => reject(new Error(`the events channel answered ${response.statusCode}`)));
    upgrade.on('error', reject);
    upgrade.end();
  });

  const answers = [];
  const waiting = [];
  let pending = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    const { texts, rest } = readFrames(Buffer.concat([pending, chunk]));
    pending = rest;
    for (const text of texts) {
      const waiter = waiting.shift();
      if (waiter) waiter(JSON.parse(text));
      else answers.push(JSON.parse(text));
    }
  });

  return {
    // Sends one watch-data message and resolves with the service's answer to it.
    sendWatchData(value) {
      const answer = new Promise((resolve) => (answers.length ? resolve(answers.shift()) : waiting.push(resolve)));
      socket.write(textFrame(JSON.stringify({ key: 'send_watch_data', value })));
      return answer;
    },
    close: () => socket.destroy(),
  };
}
