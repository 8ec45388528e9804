// The bare player page in the bare window with the host's media settings, under WebKitWebDriver,
// in a fresh home; resolves once its button can be clicked.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { buildDir } from '../../tests/e2e/lib/app.mjs';
import { startSession } from '../../tests/e2e/lib/webdriver.mjs';

export async function launchBarePage(page, env = {}) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-bare-'));
  const runtime = join(home, 'run');
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const remove = () => rmSync(home, { recursive: true, force: true });
  let session;
  try {
    session = await startSession({
      binary: join(buildDir, 'bin', 'bare_window'),
      env: { HOME: home, XDG_DATA_HOME: join(home, '.local', 'share'), XDG_RUNTIME_DIR: runtime, ...env },
      args: ['--automation', '--media', page],
    });
    const button = await session.waitFor(
      () => session.execute(`const b = document.getElementById('play'); return b && !b.disabled ? b : null;`),
      'the bare page',
      30000,
    );
    return {
      session,
      // The element reference WebDriver gave for the play button.
      button: Object.values(button)[0],
      close: async () => {
        await session.close();
        remove();
      },
    };
  } catch (error) {
    await session?.close();
    remove();
    throw error;
  }
}
