// The clean root's viewer, whose account, session bus and WebDriver (which starts the app as
// them) scripts/check-package.sh makes: homes they own, commands run as them, their processes.
import { execFileSync } from 'node:child_process';
import { chownSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const id = Number(process.env.KIVORA_VIEWER_ID);
const root = process.env.KIVORA_CLEAN_ROOT;

// A home in the /tmp that the clean root shares, owned by the viewer, with their runtime folder.
export function viewerHome() {
  const home = mkdtempSync(join(tmpdir(), 'kivora-viewer-'));
  mkdirSync(join(home, 'run'), { mode: 0o700 });
  chownSync(home, id, id);
  chownSync(join(home, 'run'), id, id);
  return home;
}

// What a launch adds to run the app as the viewer, on their own session bus.
export const viewerEnv = {
  KIVORA_CHECK_VIEWER: '1',
  DBUS_SESSION_BUS_ADDRESS: process.env.KIVORA_VIEWER_BUS,
};

// Runs a command in the clean root as the viewer with `home`; answers what it printed.
export const asViewer = (home, command, ...args) =>
  execFileSync(
    'chroot',
    [
      `--userspec=${id}:${id}`,
      root,
      'env',
      '-i',
      'PATH=/usr/bin:/bin',
      `HOME=${home}`,
      'LANG=C.UTF-8',
      command,
      ...args,
    ],
    { encoding: 'utf8' },
  );

// Ids of the app's processes started with the configuration file in `home` (also after the app
// restarted into another executable).
export function appProcesses(home) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const environment = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      const executable = readlinkSync(`/proc/${entry}/exe`);
      if (
        environment.includes(`KIVORA_CONFIG=${join(home, 'kivora-config.json')}`) &&
        /\/kivora( \(deleted\))?$/.test(executable)
      ) {
        pids.push(Number(entry));
      }
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

// Throws unless the app started with `home` runs as the viewer, with the web process's sandbox.
export function checkRunsAsViewer(app) {
  const pids = appProcesses(app.home);
  if (pids.length === 0 || pids.some((pid) => statSync(`/proc/${pid}`).uid !== id)) {
    throw new Error(`the app's processes ${pids.join(', ')} do not all run as the viewer (${id})`);
  }
  if (app.output().includes('without its sandbox')) throw new Error(`the web process has no sandbox:\n${app.output()}`);
}
