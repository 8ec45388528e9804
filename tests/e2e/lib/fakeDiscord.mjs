// A local Discord client as the host meets it: a Unix socket speaking the IPC framing (uint32 LE
// opcode, uint32 LE length, JSON), answering the handshake with READY and pings with pongs, and
// keeping every frame it receives.
import { once } from 'node:events';
import { createServer } from 'node:net';
import { join } from 'node:path';

const OPCODE = { handshake: 0, frame: 1, close: 2, ping: 3, pong: 4 };

const encode = (opcode, message) => {
  const json = Buffer.from(JSON.stringify(message));
  const header = Buffer.alloc(8);
  header.writeUInt32LE(opcode, 0);
  header.writeUInt32LE(json.length, 4);
  return Buffer.concat([header, json]);
};

// Listens at `<runtimeDir>/discord-ipc-<slot>`.
export async function startFakeDiscord(runtimeDir, slot = 0) {
  const received = [];
  const sockets = new Set();
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => undefined);
    let pending = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      while (pending.length >= 8) {
        const length = pending.readUInt32LE(4);
        if (pending.length < 8 + length) break;
        const opcode = pending.readUInt32LE(0);
        const payload = JSON.parse(pending.subarray(8, 8 + length).toString('utf8'));
        pending = pending.subarray(8 + length);
        received.push({ opcode, payload });
        if (opcode === OPCODE.handshake) {
          socket.write(encode(OPCODE.frame, { cmd: 'DISPATCH', evt: 'READY', data: { v: 1, user: { id: '1', username: 'viewer' } } }));
        } else if (opcode === OPCODE.ping) {
          socket.write(encode(OPCODE.pong, payload));
        }
      }
    });
  });
  server.listen(join(runtimeDir, `discord-ipc-${slot}`));
  await once(server, 'listening');

  return {
    received,
    handshakes: () => received.filter((frame) => frame.opcode === OPCODE.handshake).map((frame) => frame.payload),
    activities: () =>
      received
        .filter((frame) => frame.opcode === OPCODE.frame && frame.payload.cmd === 'SET_ACTIVITY')
        .map((frame) => frame.payload),
    // Ends every connection and stops listening, as a Discord client that quits.
    async stop() {
      for (const socket of sockets) socket.destroy();
      server.close();
      await once(server, 'close');
    },
  };
}
