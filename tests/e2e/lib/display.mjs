// A virtual display with a window manager of its own for each journey file when files run side by
// side, so that they never share a pointer, focus or window manager. Started on the first launch in the
// file's process and ended with it; every later child process of the file (WebKitWebDriver, second
// launches, xdotool) sees it through DISPLAY.
import { execFileSync, spawn } from 'node:child_process';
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
      const stop = () => xvfb.kill();
      process.on('exit', stop);
      for (const signal of ['SIGINT', 'SIGTERM']) {
        process.once(signal, () => {
          stop();
          process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
        });
      }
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

// Only when files run side by side (KIVORA_E2E_JOBS above 1); otherwise the session's display.
export async function useOwnDisplay() {
  if (Number(process.env.KIVORA_E2E_JOBS ?? 1) <= 1) return;
  started ??= startDisplay();
  process.env.DISPLAY = await started;
}
