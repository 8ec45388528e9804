// The installed package on a clean machine: a viewer signs in and an episode plays with decoded
// frames. scripts/check-package.sh runs it with WebKitWebDriver and the app inside that machine.
// usage: node tests/package/cleanRoot.mjs   (KIVORA_BUILD names the build with the stand-in)
import { startService } from '../e2e/lib/service.mjs';
import { launchSignedIn } from '../e2e/lib/signIn.mjs';
import { openPlayer, playsPast } from '../e2e/lib/player.mjs';

const service = await startService();
let app;
try {
  app = await launchSignedIn(service, { binary: '/usr/bin/kivora' });
  console.log('signed in as demo');
  await openPlayer(app.session, service, 1);
  const state = await playsPast(app.session, 3, 'the first episode playing past 3 s');
  console.log(`playing: ${state.time.toFixed(1)} s, ${state.frames} frames decoded, ${state.width} px wide`);
} catch (error) {
  console.error(error.message);
  if (app) console.error(app.output());
  process.exitCode = 1;
} finally {
  await app?.close().catch(() => undefined);
  await service.stop();
}
