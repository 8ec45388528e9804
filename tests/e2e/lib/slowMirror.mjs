// A slow update mirror in front of the stand-in: it hands out the stand-in's manifest with the
// package address pointing at itself, then sends the package's first 64 KiB at once and 1 KiB a
// second after that, with its full length announced. `closed` waits until the client has dropped
// the package's connection.
import { createServer } from 'node:http';

export async function slowMirror(service, manifestPath) {
  let packageUrl = null;
  let dropped = null;
  const droppedOnce = new Promise((resolve) => (dropped = resolve));
  const timers = new Set();

  const server = createServer(async (request, response) => {
    try {
      if (request.url === '/rerod/linux/x86_64/manifest.json') {
        const manifest = await (await fetch(`${service.base}${manifestPath}`)).json();
        const platform = manifest.platforms['linux-x86_64'];
        packageUrl = platform.url;
        platform.url = `${base}/package`;
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify(manifest));
        return;
      }
      if (request.url === '/package' && packageUrl) {
        const body = Buffer.from(await (await fetch(packageUrl)).arrayBuffer());
        response.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': body.length });
        let sent = Math.min(64 * 1024, body.length - 1);
        response.write(body.subarray(0, sent));
        const timer = setInterval(() => {
          const next = Math.min(sent + 1024, body.length - 1);
          response.write(body.subarray(sent, next));
          sent = next;
        }, 1000);
        timers.add(timer);
        response.on('close', () => {
          clearInterval(timer);
          timers.delete(timer);
          dropped();
        });
        return;
      }
      response.writeHead(404).end();
    } catch (error) {
      response.writeHead(502).end(String(error));
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;

  return {
    base,
    async closed(timeout) {
      let timer;
      const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the package download still open after ${timeout} ms`)), timeout);
      });
      try {
        await Promise.race([droppedOnce, late]);
      } finally {
        clearTimeout(timer);
      }
    },
    async stop() {
      for (const timer of timers) clearInterval(timer);
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
