// A later launch that connects to the running instance's rendezvous and then sends its message
// one byte at a time, as a stalled or hostile process does.
import { createConnection } from 'node:net';
import { join } from 'node:path';

// Sends a byte every `everyMs` for at most `forMs`, then ends its message. `cutOff` tells whether
// the running instance closed the connection before that.
export function trickleLaunch(app, { everyMs = 100, forMs = 20000 } = {}) {
  const socket = createConnection(join(app.runtimeDir, 'net.kivora.papp.sock'));
  const state = { sent: 0, answer: '', finished: false, cutOff: false, closed: false };
  const started = Date.now();
  const timer = setInterval(() => {
    if (Date.now() - started >= forMs) {
      clearInterval(timer);
      state.finished = true;
      socket.end();
    } else {
      socket.write(state.sent === 0 ? '{' : ' ', () => state.sent++);
    }
  }, everyMs);
  socket.on('data', (chunk) => (state.answer += chunk.toString('latin1')));
  socket.on('error', () => undefined);
  socket.on('close', () => {
    clearInterval(timer);
    state.cutOff = !state.finished;
    state.closed = true;
  });
  return state;
}
