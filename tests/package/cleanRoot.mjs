// The installed package on a clean machine: a viewer signs in and an episode plays with decoded
// frames. scripts/check-package.sh runs it with WebKitWebDriver and the app inside that machine.
// usage: node tests/package/cleanRoot.mjs   (KIVORA_BUILD names the build with the stand-in)
import { startService } from '../e2e/lib/service.mjs';
import { launchSignedIn } from '../e2e/lib/signIn.mjs';
import { openPlayer, playsPast, videoState } from '../e2e/lib/player.mjs';

const service = await startService();
let app;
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
} catch (error) {
  console.error(error.message);
  if (app) console.error(app.output());
  process.exitCode = 1;
} finally {
  await app?.close().catch(() => undefined);
  await service.stop();
}
