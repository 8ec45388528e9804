// The self-update journeys: an installed copy of the app, the build's update key, the stand-in's
// update requests and the processes of one executable.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import { buildDir } from './app.mjs';
import { openSession } from './webdriver.mjs';
import { requests } from './requestLog.mjs';

// Installs the built app under `prefix` as the per-user archive does, or with the Debian
// package's mark of a package-manager install; answers its executable.
export function installApp(prefix, { packageManager = false } = {}) {
  execFileSync('cmake', ['--install', buildDir, '--prefix', prefix, '--strip'], { stdio: 'ignore' });
  if (!packageManager) rmSync(join(prefix, 'share', 'kivora'), { recursive: true, force: true });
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
export const attachSession = (address) =>
  openSession({ driverArgs: [`--target=${address}`], capabilities: {}, describe: `attach to ${address}` });
