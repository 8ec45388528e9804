// The window set-up journey files share: one window against a fresh stand-in service for the whole
// file, signed in as the demo viewer or at the sign-in screen.
import { rmSync } from 'node:fs';
import { after, before } from 'node:test';

import { launchApp } from './app.mjs';
import { writeCacheFile } from './catalogue.mjs';
import { prepareHome } from './home.mjs';
import { startSessionBus } from './keyring.mjs';
import { startService } from './service.mjs';
import { launchSignedIn } from './signIn.mjs';

// Call inside describe(); the returned object holds `service`, `app` and `session` once the
// steps run. `cacheFiles` (name -> JSON value) are written to the cache folder before the start.
// With `ownBus` the window gets a session bus of its own (`bus`, without a Secret Service): what
// it publishes there is not mixed up with the windows of files run side by side. `prepare`
// (given the service and the window's home) sets the service's records and the home up before
// the window starts. `reopen(changes)` starts the window again over its home, as a viewer's next
// start: the file's window from then on. With `composited` WebKit draws with accelerated
// compositing, as viewers run it: the journeys that play video do. Without it (the other
// journeys' mode) WebKit's video sink waits on the page's main thread for every frame, and a
// change of the pipeline's state on that thread at the wrong moment locks both for good (seen
// while a source is replaced or a stream sought: the window stops answering).
export const signedInApp = (options) => windowForFile(options, launchSignedIn);

// The same with the window left at the sign-in screen.
export const signedOutApp = (options) =>
  windowForFile(options, (service, launchOptions) => launchApp({ config: service.config, ...launchOptions }));

function windowForFile({ cacheFiles = {}, ownBus = false, composited = false, prepare } = {}, start) {
  const context = {};
  let home;
  before(async () => {
    context.service = await startService();
    if (ownBus) context.bus = await startSessionBus('none');
    ({ home } = prepareHome());
    for (const [name, value] of Object.entries(cacheFiles)) writeCacheFile(home, name, value);
    await prepare?.(context.service, home);
    const env = {
      ...(context.bus ? { DBUS_SESSION_BUS_ADDRESS: context.bus.address } : {}),
      // an undefined value leaves the variable out of the window's environment
      ...(composited ? { WEBKIT_DISABLE_COMPOSITING_MODE: undefined } : {}),
    };
    context.app = await start(context.service, { home, env });
    context.session = context.app.session;
  });
  after(async () => {
    await context.app?.close();
    await context.service?.stop();
    await context.bus?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
  });
  context.reopen = async (changes) => {
    context.app = await context.app.reopen(changes);
    context.session = context.app.session;
    return context.app;
  };
  return context;
}
