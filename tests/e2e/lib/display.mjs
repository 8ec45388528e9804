// A virtual display with a window manager of its own for each journey file when files run side by
// side, so that they never share a pointer, focus or window manager. Started on the first launch in the
// file's process and ended with it; every later child process of the file (WebKitWebDriver, second
// launches, xdotool) sees it through DISPLAY. With KIVORA_E2E_WAYLAND set, each file has a headless
// Wayland compositor (weston) instead, and its windows see no X display at all.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const startWm = fileURLToPath(new URL('../../../scripts/start-wm.sh', import.meta.url));
let started;

function startDisplay() {
  return new Promise((resolve, reject) => {
    // Xvfb picks a free display number and writes it once it is ready.
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk.toString();
      if (!number.includes('\n')) return;
      const display = `:${number.trim()}`;
      xvfb.stdio[3].destroy();
      // It does not keep the file's process alive, and ends with it (the window manager with it).
      xvfb.unref();
      endWithTheFile(() => xvfb.kill());
      try {
        execFileSync('bash', [startWm], { env: { ...process.env, DISPLAY: display } });
      } catch (error) {
        reject(error);
        return;
      }
      resolve(display);
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

function endWithTheFile(stop) {
  process.on('exit', stop);
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
      stop();
      process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
    });
  }
}

// Weston on its headless back end with its desktop shell (maximise, full screen), its socket in a
// private runtime folder; answers the socket's absolute path.
function startCompositor() {
  return new Promise((resolve, reject) => {
    const runtime = mkdtempSync(join(tmpdir(), 'kivora-wayland-'));
    const socket = join(runtime, 'wayland-0');
    const weston = spawn(
      'weston',
      ['--backend=headless-backend.so', '--socket=wayland-0', '--width=1600', '--height=1000', '--idle-time=0'],
      { env: { ...process.env, XDG_RUNTIME_DIR: runtime }, stdio: 'ignore' },
    );
    weston.unref();
    endWithTheFile(() => {
      weston.kill();
      rmSync(runtime, { recursive: true, force: true });
    });
    weston.on('error', reject);
    weston.on('exit', (code) => reject(new Error(`weston ended with ${code}`)));
    const deadline = Date.now() + 30000;
    const poll = setInterval(() => {
      if (existsSync(socket)) {
        clearInterval(poll);
        resolve(socket);
      } else if (Date.now() > deadline) {
        clearInterval(poll);
        reject(new Error('weston did not open its socket within 30 s'));
      }
    }, 50);
  });
}

// Only when files run side by side (KIVORA_E2E_JOBS above 1); otherwise the session's display.
export async function useOwnDisplay() {
  if (process.env.KIVORA_E2E_WAYLAND) {
    started ??= startCompositor();
    process.env.WAYLAND_DISPLAY = await started;
    process.env.GDK_BACKEND = 'wayland';
    delete process.env.DISPLAY;
    return;
  }
  if (Number(process.env.KIVORA_E2E_JOBS ?? 1) <= 1) return;
  started ??= startDisplay();
  process.env.DISPLAY = await started;
}

// What an app launched with its own runtime folder needs to reach the display. A desktop session
// keeps the compositor's socket in the user's runtime folder and names it there by WAYLAND_DISPLAY;
// WebKit's sandboxed web process is given that one path and nothing else, so the compositor's
// socket is linked into `runtimeDir` the same way. Nothing on X11, where DISPLAY already holds.
export function displayEnv(runtimeDir) {
  if (!process.env.KIVORA_E2E_WAYLAND) return {};
  const socket = join(runtimeDir, 'wayland-0');
  rmSync(socket, { force: true });
  symlinkSync(process.env.WAYLAND_DISPLAY, socket);
  return { WAYLAND_DISPLAY: 'wayland-0' };
}
