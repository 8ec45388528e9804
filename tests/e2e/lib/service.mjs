// A fresh stand-in service per suite: its own port and data folder, with the test-control API.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { buildDir } from './app.mjs';
import { freePort } from './ports.mjs';

export async function startService() {
  const port = await freePort();
  const data = mkdtempSync(join(tmpdir(), 'kivora-service-'));
  const output = [];
  const child = spawn(
    join(buildDir, 'bin', 'kivora-service'),
    ['--port', String(port), '--data', data, '--media', join(buildDir, 'demo-media'), '--test-control'],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  child.stdout.on('data', (chunk) => output.push(chunk.toString()));
  child.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const base = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; tries++) {
    try {
      if ((await fetch(`${base}/api/i`)).status < 500) break;
    } catch {
      if (tries > 200) throw new Error(`the stand-in service did not start:\n${output.join('')}`);
    }
    await sleep(50);
  }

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
