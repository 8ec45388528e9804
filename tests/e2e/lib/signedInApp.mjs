// The set-up most journey files share: a fresh stand-in service and one window signed in as the
// demo viewer, started before the file's steps and ended after them.
import { rmSync } from 'node:fs';
import { after, before } from 'node:test';

import { writeCacheFile } from './catalogue.mjs';
import { prepareHome } from './home.mjs';
import { startSessionBus } from './keyring.mjs';
import { startService } from './service.mjs';
import { launchSignedIn } from './signIn.mjs';

// Call inside describe(); the returned object holds `service`, `app` and `session` once the
// steps run. `cacheFiles` (name -> JSON value) are written to the cache folder before the start.
// With `ownBus` the window gets a session bus of its own (`bus`, without a Secret Service): what
// it publishes there is not mixed up with the windows of files run side by side. `prepare`
// (given the service) sets the service's records up before the window starts.
export function signedInApp({ cacheFiles, ownBus = false, prepare } = {}) {
  const context = {};
  let home;
  before(async () => {
    context.service = await startService();
    await prepare?.(context.service);
    if (ownBus) context.bus = await startSessionBus('none');
    if (cacheFiles) {
      ({ home } = prepareHome());
      for (const [name, value] of Object.entries(cacheFiles)) writeCacheFile(home, name, value);
    }
    const env = context.bus ? { DBUS_SESSION_BUS_ADDRESS: context.bus.address } : {};
    context.app = await launchSignedIn(context.service, { home, env });
    context.session = context.app.session;
  });
  after(async () => {
    await context.app?.close();
    await context.service?.stop();
    await context.bus?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
  });
  return context;
}
