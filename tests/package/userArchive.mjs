// The per-user archive on a clean machine, used by a viewer as the README says: install.sh puts the
// program under ~/.local and makes it the handler of zelt: links; offered a newer signed version,
// the copy updates itself and restarts as it; uninstall.sh takes the program and the link handler
// away and keeps the viewer's data. scripts/check-package.sh runs it in the clean root, with the
// package removed and the README's per-user libraries installed.
// usage: node tests/package/userArchive.mjs <archive>   (KIVORA_BUILD names the build with the stand-in)
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { basename, join } from 'node:path';

import { launchApp } from '../e2e/lib/app.mjs';
import { startService } from '../e2e/lib/service.mjs';
import { updateBuild, updatePublicKey, updateRequests } from '../e2e/lib/update.mjs';
import { appProcesses, asViewer, checkRunsAsViewer, viewerEnv, viewerHome } from './viewer.mjs';

const MANIFEST = '/update/rerod/linux/x86_64/manifest.json';
const HANDLER = 'net.kivora.papp.desktop';
const archive = process.argv[2];
const unpacked = basename(archive).replace(/\.tar\.gz$/, '');

const service = await startService();
const home = viewerHome();
const program = join(home, '.local', 'bin', 'kivora');
const zeltHandler = () => asViewer(home, 'xdg-mime', 'query', 'default', 'x-scheme-handler/zelt').trim();
let app;
try {
  asViewer(home, 'tar', '-xzf', archive, '-C', home);
  console.log(asViewer(home, join(home, unpacked, 'install.sh')).trim());
  if (!existsSync(program)) throw new Error(`install.sh left no program at ${program}`);
  if (zeltHandler() !== HANDLER) throw new Error(`zelt: links open "${zeltHandler()}", not ${HANDLER}`);
  console.log(`installed; zelt: links open ${HANDLER}`);

  await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
  app = await launchApp({
    home,
    config: { ...service.config, updatePublicKey: updatePublicKey() },
    binary: program,
    env: viewerEnv,
  });
  await app.session.waitFor(
    async () =>
      (await updateRequests(service)).some(
        (request) => request.path === MANIFEST && request.user_agent === 'kivora/0.6.0',
      ),
    'the copy restarted as 0.6.0 to check for updates',
    120000,
  );
  checkRunsAsViewer(app);
  if (!readFileSync(program).equals(readFileSync(updateBuild('0.6.0')))) {
    throw new Error('the program in ~/.local/bin is not the 0.6.0 build');
  }
  console.log('offered 0.6.0, the copy updated itself and restarted as it');
  await app.close().catch(() => undefined);
  app = undefined;
  // The restarted window is no longer the one WebDriver started.
  for (const pid of appProcesses(home)) process.kill(pid, 'SIGTERM');

  console.log(asViewer(home, join(home, unpacked, 'uninstall.sh')).trim());
  const dataDir = join(home, '.local', 'share', 'net.kivora.papp');
  if (existsSync(program)) throw new Error('uninstall.sh left the program');
  if (zeltHandler() === HANDLER) throw new Error('zelt: links still open Kivora');
  if (!existsSync(dataDir)) throw new Error(`uninstall.sh took the viewer's data in ${dataDir}`);
  console.log("uninstalled; the viewer's data stays");
} catch (error) {
  console.error(error.message);
  if (app) console.error(app.output());
  process.exitCode = 1;
} finally {
  await app?.close().catch(() => undefined);
  for (const pid of appProcesses(home)) process.kill(pid, 'SIGTERM');
  await service.stop();
  rmSync(home, { recursive: true, force: true });
}
