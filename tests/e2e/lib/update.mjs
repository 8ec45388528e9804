// The self-update journeys: an installed copy of the app, the build's update key, the stand-in's
// update requests and the processes of one executable.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { buildDir } from './app.mjs';
import { freePort } from './ports.mjs';
import { Session } from './webdriver.mjs';
import { requests } from './requestLog.mjs';

// Installs the built app under `prefix` the way a package would; answers its executable.
export function installApp(prefix) {
  execFileSync('cmake', ['--install', buildDir, '--prefix', prefix, '--strip'], { stdio: 'ignore' });
  return join(prefix, 'bin', 'kivora');
}

// The build's update public key in its configured form.
export const updatePublicKey = () => readFileSync(join(buildDir, 'keys', 'update.pub')).toString('base64');

// The executable the stand-in packages for `version`.
export const updateBuild = (version) => join(buildDir, 'update-builds', version, 'kivora');

// What the update host was asked, oldest first: {path, user_agent}.
export const updateRequests = async (service) =>
  (await requests(service, { path: '/update/' })).map((entry) => ({
    path: entry.path,
    user_agent: entry.headers['user-agent'] ?? '',
  }));

// Ids of the running processes started from `executable` (also after it was replaced on disk).
export function processesOf(executable) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const target = readlinkSync(`/proc/${entry}/exe`);
      if (target === executable || target === `${executable} (deleted)`) pids.push(Number(entry));
    } catch {
      // not ours to read, or already gone
    }
  }
  return pids;
}

// The inspector address WebDriver gave the process, which a restarted process keeps.
export function inspectorAddress(pid) {
  const environment = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
  const entry = environment.find((line) => line.startsWith('WEBKIT_INSPECTOR_SERVER='));
  return entry?.slice('WEBKIT_INSPECTOR_SERVER='.length);
}

// A WebDriver session on a window that is already running (e.g. after it restarted itself),
// reached through the inspector address it listens on.
export async function attachSession(address) {
  const port = await freePort();
  const output = [];
  const child = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${address}`], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout.on('data', (chunk) => output.push(chunk.toString()));
  child.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const driver = {
    output: () => output.join(''),
    stop: async () => {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await once(child, 'exit');
      }
    },
  };
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 15000;
  for (;;) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {
      if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start');
    }
    await sleep(50);
  }
  const response = await fetch(`${base}/session`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ capabilities: { alwaysMatch: {} } }),
  });
  const answer = await response.json();
  if (!response.ok) {
    await driver.stop();
    throw new Error(`attach to ${address}: ${JSON.stringify(answer.value)}\n${driver.output()}`);
  }
  return new Session(base, answer.value.sessionId, driver);
}
