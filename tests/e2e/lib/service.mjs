// A fresh stand-in service per suite: its own port and data folder, with the test-control API.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { buildDir } from './app.mjs';

export async function startService() {
  const data = mkdtempSync(join(tmpdir(), 'kivora-service-'));
  const output = [];
  // Port 0: the service binds a free port itself and names it on its first line, so that suites
  // side by side never race for one.
  const child = spawn(
    join(buildDir, 'bin', 'kivora-service'),
    ['--port', '0', '--data', data, '--media', join(buildDir, 'demo-media'), '--test-control'],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  child.stdout.on('data', (chunk) => output.push(chunk.toString()));
  child.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const listening = /kivora-service listening on (http:\/\/127\.0\.0\.1:\d+)/;
  const base = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the stand-in service did not start:\n${output.join('')}`)), 20000);
    const check = () => {
      const found = output.join('').match(listening);
      if (found) {
        clearTimeout(timer);
        child.stdout.off('data', check);
        resolve(found[1]);
      }
    };
    child.stdout.on('data', check);
    child.on('exit', () => {
      clearTimeout(timer);
      reject(new Error(`the stand-in service ended:\n${output.join('')}`));
    });
  });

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
    async stop() {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await once(child, 'exit');
      }
      rmSync(data, { recursive: true, force: true });
    },
  };
}
