// The desktop's Secret Service as a journey finds it: what the session's keyring holds, and
// private session buses with a keyring that prompts unanswered or with no Secret Service at all.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

// The session secrets the desktop session's Secret Service holds for one application data
// folder, by name.
const SESSION_NAMES = ['access', 'refresh', 'refreshTime', 'access.copy', 'refresh.copy', 'refreshTime.copy'];
export const keyringSecrets = (folder) => {
  const secrets = {};
  for (const name of SESSION_NAMES) {
    try {
      secrets[name] = execFileSync('secret-tool', ['lookup', 'name', name, 'folder', folder], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
      });
    } catch {
      // secret-tool ends with a failure when nothing is stored under the name
    }
  }
  return secrets;
};

const WITHOUT_SERVICES = resolve('scripts/dbus/session-without-services.conf');

// A private session bus for one app: with keyring 'prompting', D-Bus starts gnome-keyring on
// first use in a fresh home where no keyring exists, so storing a secret opens its prompt on the
// display, which nobody answers; with keyring 'none', no service can be started on it at all.
export async function startSessionBus(keyring) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bus-'));
  const runtimeDir = join(home, 'run');
  mkdirSync(runtimeDir, { mode: 0o700 });
  const config = keyring === 'none' ? `--config-file=${WITHOUT_SERVICES}` : '--session';
  // Services the bus starts inherit its environment: this home, the test display.
  const child = spawn('dbus-daemon', ['--nofork', '--print-address=1', config], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local', 'share'), XDG_RUNTIME_DIR: runtimeDir },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [address] = await once(createInterface({ input: child.stdout }), 'line');
  return {
    address,
    // Whether a client on the bus owns `name`, e.g. the keyring's prompter once it asks.
    hasOwner: (name) =>
      execFileSync(
        'gdbus',
        ['call', '--address', address, '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
          '--method', 'org.freedesktop.DBus.ListNames'],
        { encoding: 'utf8' },
      ).includes(`'${name}'`),
    async stop() {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await once(child, 'exit');
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}
