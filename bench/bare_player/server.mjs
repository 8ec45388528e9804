// Serves the bare player page and the minified hls.js build the client depends on, from
// a loopback HTTP server of its own.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';

const FILES = {
  '/index.html': {
    path: fileURLToPath(new URL('index.html', import.meta.url)),
    type: 'text/html; charset=utf-8',
  },
  '/hls.min.mjs': {
    path: fileURLToPath(new URL('../../client/node_modules/hls.js/dist/hls.min.mjs', import.meta.url)),
    type: 'text/javascript; charset=utf-8',
  },
};

export async function startBarePlayerServer() {
  const bodies = new Map(Object.entries(FILES).map(([route, file]) => [route, { ...file, body: readFileSync(file.path) }]));
  const server = createServer((request, response) => {
    const file = bodies.get(new URL(request.url, 'http://localhost').pathname);
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': file.type, 'Cache-Control': 'no-store' }).end(file.body);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    // The page that plays `stream` when its button is clicked.
    pageFor: (stream) => `${base}/index.html?src=${encodeURIComponent(stream)}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
