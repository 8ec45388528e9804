// Later launches with `zelt` links reach the running instance: one window, the line on its
// standard output, and the link in the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { prepareHome } from './lib/home.mjs';
import { keyringSecrets } from './lib/keyring.mjs';
import { appWindowPids, launchAgain } from './lib/secondLaunch.mjs';
import { serviceForFile } from './lib/service.mjs';
import { trickleLaunch } from './lib/slowLaunch.mjs';
import { launchSignedIn, shellShown } from './lib/signIn.mjs';
import { grantOf } from './lib/viewers.mjs';

const HANDED_OVER = /^A new app instance was opened with \[.*\] and the deep link event was already triggered$/gm;
const handedOverLines = (output) => output.match(HANDED_OVER) ?? [];

// Records, from now on, whether the page goes through its transition screen.
const watchForTransition = (session) =>
  session.execute(`
    window.__sawTransition = false;
    const seen = () => !!document.querySelector('[data-testid="page-transition"]');
    new MutationObserver(() => { if (seen()) window.__sawTransition = true; })
      .observe(document.body, { childList: true, subtree: true });`);

describe('single instance and deep links', () => {
  const service = serviceForFile();

  it('a second launch with a title link hands it to the running window and ends', async () => {
    const app = await launchSignedIn(service);
    try {
      const windows = appWindowPids(app);
      assert.equal(windows.length, 1);
      await watchForTransition(app.session);

      const second = await launchAgain(app, ['zelt://anime?id=42']);
      assert.equal(second.code, 0, second.output);

      await app.session.waitFor(() => handedOverLines(app.output()).length === 1, 'the hand-over line');
      const [line] = handedOverLines(app.output());
      assert.ok(line.includes('"zelt://anime?id=42"'), line);
      assert.deepEqual(handedOverLines(second.output), [], 'the line comes from the first instance');

      await app.session.waitFor(
        () => app.output().includes('[console.log] Deep link opened: zelt://anime?id=42'),
        'the page logging the link',
      );
      await app.session.waitFor(() => app.session.execute('return window.__sawTransition'), 'the page transition');
      assert.deepEqual(appWindowPids(app), windows);
    } finally {
      await app.close();
    }
  });

  it('twenty launches at once all end, leaving one window that received every link', async () => {
    const app = await launchApp({ config: service.config });
    try {
      const windows = appWindowPids(app);
      assert.equal(windows.length, 1);
      const links = Array.from({ length: 20 }, (_, index) => `zelt://anime?id=${index + 1}`);

      const launches = await Promise.all(links.map((link) => launchAgain(app, [link])));
      launches.forEach(({ code, output }, index) => assert.equal(code, 0, `${links[index]}: ${output}`));

      await app.session.waitFor(() => handedOverLines(app.output()).length === links.length, 'twenty lines', 20000);
      const lines = handedOverLines(app.output());
      for (const link of links) {
        assert.equal(lines.filter((line) => line.includes(`"${link}"`)).length, 1, link);
        await app.session.waitFor(
          () => app.output().includes(`[console.log] Deep link opened: ${link}\n`),
          `the page logging ${link}`,
        );
      }
      assert.deepEqual(appWindowPids(app), windows);
    } finally {
      await app.close();
    }
  });

  it('a link the app is started with reaches the page once it listens', async () => {
    const app = await launchApp({ config: service.config, args: ['zelt://anime?id=7'] });
    try {
      await app.session.waitFor(
        () => app.output().includes('[console.log] Deep link opened: zelt://anime?id=7'),
        'the page logging the start link',
      );
      assert.deepEqual(handedOverLines(app.output()), []);
    } finally {
      await app.close();
    }
  });

  it('a rendezvous socket left by a crashed instance does not stop the next start', async () => {
    const { home, runtimeDir } = prepareHome();
    // A socket file that nobody listens on any more, as a killed instance leaves it.
    const bindAndQuit = 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])';
    execFileSync('python3', ['-c', bindAndQuit, join(runtimeDir, 'net.kivora.papp.sock')]);
    const app = await launchApp({ config: service.config, home });
    try {
      const second = await launchAgain(app, ['zelt://anime?id=9']);
      assert.equal(second.code, 0, second.output);
      await app.session.waitFor(
        () => app.output().includes('[console.log] Deep link opened: zelt://anime?id=9'),
        'the page logging the link',
      );
      assert.equal(appWindowPids(app).length, 1);
    } finally {
      await app.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
  it('launches that trickle in never hold the window, and one that is too large is refused with a message', async () => {
    const app = await launchApp({ config: service.config });
    try {
      const drips = Array.from({ length: 5 }, () => trickleLaunch(app));
      await app.session.waitFor(() => drips.every((drip) => drip.sent >= 5), 'the launches trickling in');

      // The main loop answers a bridge round trip while every launch is still arriving.
      const answer = await app.session.invoke('app.name');
      assert.equal(typeof answer.value, 'string', JSON.stringify(answer));
      assert.ok(drips.every((drip) => !drip.finished), 'answered only after the launches had stopped by themselves');

      await app.session.waitFor(() => drips.every((drip) => drip.closed), 'the running instance closing them', 20000);
      for (const drip of drips) {
        assert.ok(drip.cutOff, 'closed by the running instance, not by the launch');
        assert.equal(drip.answer, '', 'a stalled launch is not acknowledged');
      }

      // Arguments over the message limit: as many as a command line holds, each under the kernel's limit.
      const huge = Array.from({ length: 10 }, (_, index) => `zelt://anime?id=${index}&x=${'a'.repeat(120 * 1024)}`);
      const refused = await launchAgain(app, huge);
      assert.notEqual(refused.code, 0, refused.output);
      assert.match(refused.output, /kivora is already running and refused this launch: its arguments are longer than 1024 KiB/);

      const next = await launchAgain(app, ['zelt://anime?id=5']);
      assert.equal(next.code, 0, next.output);
      await app.session.waitFor(() => handedOverLines(app.output()).length === 1, 'the hand-over line');
      assert.ok(handedOverLines(app.output())[0].includes('"zelt://anime?id=5"'));
    } finally {
      await app.close();
    }
  });

  it('an auth link handed over by a second launch signs in, and no token value appears in any output', async () => {
    const grant = await grantOf(service);
    const app = await launchSignedIn(service);
    try {
      const signedIn = keyringSecrets(app.dataDir);
      const tokens = [signedIn['access.copy'], signedIn['refresh.copy'], grant.accessToken, grant.refreshToken];
      assert.ok(tokens.every((token) => typeof token === 'string' && token.length >= 16), JSON.stringify(signedIn));

      const link = `zelt://auth?access=${grant.accessToken}&refresh=${grant.refreshToken}`;
      const second = await launchAgain(app, [link]);
      assert.equal(second.code, 0, second.output);
      await app.session.waitFor(() => handedOverLines(app.output()).length === 1, 'the hand-over line');
      assert.ok(handedOverLines(app.output())[0].includes('"zelt://auth?access=&refresh="'), app.output());
      await app.session.waitFor(
        () => keyringSecrets(app.dataDir)['access.copy'] === grant.accessToken,
        'the link\'s tokens kept as the session',
      );
      await app.session.waitFor(
        () => app.output().includes('[console.log] Deep link opened: zelt://auth?access=&refresh='),
        'the page logging the link',
      );
      await shellShown(app.session);

      const output = app.output() + second.output;
      tokens.forEach((token, index) => assert.ok(!output.includes(token), `token ${index} printed`));
    } finally {
      await app.close();
    }
  });
});
