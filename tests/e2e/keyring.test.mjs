// Signing in while the desktop's Secret Service cannot keep the session: a keyring whose prompt
// nobody answers, and a desktop without any. The window keeps answering, the session goes to the
// private file with one warning line, and moves into a working keyring at the next start.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { keyringSecrets, startSessionBus } from './lib/keyring.mjs';
import { serviceForFile } from './lib/service.mjs';
import { signInWithPassword } from './lib/signIn.mjs';

const WARNING = 'warning: no secret service answers; the session is kept in a private file instead';
const warningLines = (output) => output.split('\n').filter((line) => line === WARNING).length;

// What the private file holds, by name ({} when there is no file).
const fileSecrets = (app) => {
  const path = join(app.dataDir, 'session.secrets');
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : {};
};

// The keyring's time limit is 10 s; the shell comes after it.
const shellShownAfterTheKeyring = (session) => session.waitForSelector('.side-navigation', 40000);

describe('session secrets without a working keyring', () => {
  const service = serviceForFile();

  it('a keyring prompt nobody answers: the window answers meanwhile, sign-in completes, the next start moves the session into the keyring', async () => {
    const bus = await startSessionBus('prompting');
    const app = await launchApp({ config: service.config, env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
    let kept;
    try {
      await signInWithPassword(app.session);
      await app.session.waitFor(() => bus.hasOwner('org.gnome.keyring.SystemPrompter'), 'the keyring prompt', 20000);

      // While the keyring waits for the viewer, a bridge round trip is answered.
      const answer = await app.session.invoke('app.name');
      assert.equal(typeof answer.value, 'string', JSON.stringify(answer));
      assert.equal(warningLines(app.output()), 0, 'the keyring was still waiting during the round trip');

      await shellShownAfterTheKeyring(app.session);
      assert.equal(warningLines(app.output()), 1, app.output());
      kept = fileSecrets(app);
      assert.ok(JSON.parse(kept.access).value.length >= 16, 'the access token is in the private file');
      assert.ok(kept['refresh.copy'], 'the refresh token is in the private file');
      assert.equal(statSync(join(app.dataDir, 'session.secrets')).mode & 0o777, 0o600);
    } finally {
      await app.close({ keepHome: true });
      await bus.stop();
    }

    // The next start finds the desktop session's unlocked keyring: the session is read from the
    // file, moves into the keyring and leaves the file.
    const again = await app.reopen({ env: {} });
    try {
      await again.session.waitForSelector('.side-navigation', 15000);
      await again.session.waitFor(() => keyringSecrets(again.dataDir)['refresh.copy'] === kept['refresh.copy'], 'the session in the keyring');
      await again.session.waitFor(() => Object.keys(fileSecrets(again)).length === 0, 'the file emptied');
      assert.equal(warningLines(again.output()), 0, again.output());
    } finally {
      await again.close();
    }
  });

  it('no Secret Service at all: sign-in completes on the private file with one warning line', async () => {
    const bus = await startSessionBus('none');
    const app = await launchApp({ config: service.config, env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
    try {
      await signInWithPassword(app.session);
      await app.session.waitForSelector('.side-navigation', 15000);
      assert.ok(fileSecrets(app).access, 'the access token is in the private file');
      assert.equal(warningLines(app.output()), 1, app.output());
    } finally {
      await app.close();
      await bus.stop();
    }
  });
});
