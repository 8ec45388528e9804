// The installed package on a clean machine: a viewer signs in and an episode plays with decoded
// frames; offered a newer version, the package's copy, run by root (who could write it) and by a
// viewer, downloads nothing and leaves the update to the package manager. scripts/check-package.sh
// runs it with WebKitWebDriver and the app inside that machine.
// usage: node tests/package/cleanRoot.mjs   (KIVORA_BUILD names the build with the stand-in)
import { rmSync } from 'node:fs';

import { launchApp } from '../e2e/lib/app.mjs';
import { startService } from '../e2e/lib/service.mjs';
import { launchSignedIn } from '../e2e/lib/signIn.mjs';
import { updateRequests } from '../e2e/lib/update.mjs';
import { openPlayer, playsPast, videoState } from '../e2e/lib/player.mjs';
import { checkRunsAsViewer, viewerEnv, viewerHome } from './viewer.mjs';

const service = await startService();
let app;
const homes = [];
try {
  app = await launchSignedIn(service, { binary: '/usr/bin/kivora' });
  console.log('signed in as demo');
  await openPlayer(app.session, service, 1);
  const start = await playsPast(app.session, 3, 'the first episode playing past 3 s');
  // Frames keep coming: the video is decoded, not only its sound played.
  const later = await app.session.waitFor(
    async () => {
      const state = await videoState(app.session);
      return state.frames >= start.frames + 25 && state;
    },
    `25 more decoded frames after ${start.frames} at ${start.time.toFixed(1)} s`,
    15000,
  );
  console.log(
    `playing: ${start.frames} frames decoded at ${start.time.toFixed(1)} s, ${later.frames} at ${later.time.toFixed(1)} s, ${later.width} px wide`,
  );
  await app.close();

  await service.control('PUT', 'update', { version: '0.6.0' });
  homes.push(viewerHome());
  for (const [who, launch] of [
    ['root', {}],
    ['a viewer', { home: homes[0], env: viewerEnv }],
  ]) {
    app = await launchApp({ config: service.config, binary: '/usr/bin/kivora', ...launch });
    const notice = await app.session.waitFor(
      () => app.session.execute("return document.querySelector('.update-system')?.textContent ?? ''"),
      `the package manager notice shown to ${who}`,
      30000,
    );
    if (notice !== 'Доступна версия 0.6.0. Обновите приложение через менеджер пакетов.') {
      throw new Error(`the notice shown to ${who} reads: ${notice}`);
    }
    const asked = (await updateRequests(service)).map((request) => request.path);
    if (asked.some((path) => path.startsWith('/update/packages/'))) {
      throw new Error(`the package's copy run by ${who} downloaded an update: ${asked.join(', ')}`);
    }
    if (launch.env) checkRunsAsViewer(app);
    await app.close();
    app = undefined;
    console.log(`offered 0.6.0, the copy run by ${who} left it to the package manager`);
  }
} catch (error) {
  console.error(error.message);
  if (app) console.error(app.output());
  process.exitCode = 1;
} finally {
  await app?.close().catch(() => undefined);
  await service.stop();
  for (const home of homes) rmSync(home, { recursive: true, force: true });
}
