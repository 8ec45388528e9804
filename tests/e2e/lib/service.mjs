// A fresh stand-in service per suite: its own port and data folder, with the test-control API.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';

import { buildDir } from './app.mjs';

const LISTENING = /kivora-service listening on (http:\/\/127\.0\.0\.1:(\d+))/;

// Starts the service process on the port (0: a free one) over the data folder; resolves once it
// listens, with the process, its address and port.
async function launch(port, data, output) {
  const child = spawn(
    join(buildDir, 'bin', 'kivora-service'),
    ['--port', String(port), '--data', data, '--media', join(buildDir, 'demo-media'), '--test-control'],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const start = output.length;
  child.stdout.on('data', (chunk) => output.push(chunk.toString()));
  child.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const found = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the stand-in service did not start:\n${output.join('')}`)), 20000);
    const check = () => {
      const match = output.slice(start).join('').match(LISTENING);
      if (match) {
        clearTimeout(timer);
        child.stdout.off('data', check);
        resolve(match);
      }
    };
    child.stdout.on('data', check);
    child.on('exit', () => {
      clearTimeout(timer);
      reject(new Error(`the stand-in service ended:\n${output.join('')}`));
    });
  });
  return { child, base: found[1], port: Number(found[2]) };
}

async function halt(child) {
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }
}

export async function startService() {
  const data = mkdtempSync(join(tmpdir(), 'kivora-service-'));
  const output = [];
  // Port 0: the service binds a free port itself and names it on its first line, so that suites
  // side by side never race for one.
  let running = await launch(0, data, output);
  const { base, port } = running;

  const control = async (method, path, body) => {
    const response = await fetch(`${base}/test-control/${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${await response.text()}`);
    return response.json();
  };

  return {
    base,
    output: () => output.join(''),
    // The client's configuration pointing every host at this service.
    config: {
      apiHost: `${base}/api/`,
      siteHost: `${base}/site`,
      mirrorSiteHost: `${base}/mirror`,
      mediaHost: `${base}/`,
      videoSourceHost: `${base}/vs/`,
      updateHost: `${base}/update/`,
      imageProxy: `${base}/proxy/`,
      siteName: 'Kivora',
      discordAppId: '1176938125414862848',
      discordLargeImageText: 'Kivora',
      anilibriaSource: 'anilibria',
      placeholderIp: '0.0.0.0',
      updatePublicKey: 'dW50cnVzdGVkIGNvbW1lbnQ6IHRlc3Q=',
    },
    control,
    outbox: () => control('GET', 'outbox'),
    fault: (fault) => control('POST', 'faults', fault),
    clearFaults: () => control('DELETE', 'faults'),
    // The service goes away as if the machine had lost it; its data folder stays.
    async pause() {
      await halt(running.child);
    },
    // The service comes back on the same port over the same data (its request log starts empty).
    async resume() {
      running = await launch(port, data, output);
    },
    async stop() {
      await halt(running.child);
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// Call inside describe(): the stand-in for the file's steps, started before them and stopped
// after them. The object returned is the service once the steps run.
export function serviceForFile() {
  const service = {};
  before(async () => Object.assign(service, await startService()));
  after(() => service.stop?.());
  return service;
}
