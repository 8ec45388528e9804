// Starting the app again, as a desktop or a browser does, while a first instance runs; and the
// app's windows on the display.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { appEnv, hostBinary } from './app.mjs';

// Runs `kivora <args>`; resolves with its exit code and output once it ends (or is stopped after
// `timeout` ms, with code null).
export function launchAgain(app, args, timeout = 20000) {
  return new Promise((resolve) => {
    const child = spawn(hostBinary, args, { env: { ...process.env, ...appEnv(app.home) }, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('close', (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

// Whether the process runs with the given home folder (journeys side by side share the display).
const runsIn = (pid, home) => {
  try {
    return readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`);
  } catch {
    return false;
  }
};

// The process ids of the visible top-level windows of the app, for the user of `app` only.
export function appWindowPids(app) {
  let ids = '';
  try {
    ids = execFileSync('xdotool', ['search', '--onlyvisible', '--class', '^net\\.kivora\\.papp$'], { encoding: 'utf8' });
  } catch {
    // xdotool ends with a failure when no window matches
  }
  return ids
    .split('\n')
    .filter(Boolean)
    .map((id) => Number(execFileSync('xdotool', ['getwindowpid', id], { encoding: 'utf8' }).trim()))
    .filter((pid) => runsIn(pid, app.home));
}
