// The live events channel between the real window and the stand-in service: who it is opened for,
// and when.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { lastRequestId, requests, waitForRequests } from './lib/requestLog.mjs';
import { serviceForFile } from './lib/service.mjs';
import { formReady, launchSignedIn, signInAs, useUserControl } from './lib/signIn.mjs';
import { SAKURA } from './lib/viewers.mjs';

const CONNECTED = '[console.log] ✅ WebSocket подключен';
const RECONNECTING = '[console.log] 🔄 Повторное подключение...';
const count = (text, line) => text.split(line).length - 1;
const HANDSHAKE = '/api/events/ws/connect';

describe('events channel', () => {
  const service = serviceForFile();

  // The users whose tokens the open connections carry, and the opening requests so far.
  const channel = async () => {
    const { users, attempts } = await service.control('GET', 'ws/users');
    return { users: users.sort(), attempts };
  };
  const waitForUsers = (session, expected, timeout) =>
    session.waitFor(
      async () => JSON.stringify((await channel()).users) === JSON.stringify(expected),
      `channel users ${JSON.stringify(expected)}`,
      timeout,
    );

  // From a window whose channel carries no user yet: signs in as demo and waits for the channel.
  const signInAsDemo = async (session) => {
    await waitForUsers(session, []);
    await signInAs(session);
    await waitForUsers(session, ['demo']);
  };

  it('opens with the token of the viewer who signs in, and not before', async () => {
    const { attempts: before } = await channel();
    const launched = await lastRequestId(service);
    const app = await launchSignedIn(service);
    try {
      await waitForUsers(app.session, ['demo']);
      assert.equal((await channel()).attempts, before + 1);
      await app.session.waitFor(() => count(app.output(), CONNECTED) === 1, 'the connected line');

      // The one opening request since the launch came after the sign-in, with a bearer token.
      const [login] = await requests(service, { path: '/api/app2/auth/login', after: launched });
      const handshakes = await requests(service, { path: HANDSHAKE, after: launched });
      assert.equal(handshakes.length, 1);
      assert.ok(handshakes[0].id > login.id, 'the channel was opened before the sign-in');
      assert.match(handshakes[0].headers.authorization, /^Bearer \S+$/);
    } finally {
      await app.close();
    }
  });

  // Dropped without a close frame, or closed cleanly by the service: either way the channel is
  // opened again 3 s later, once.
  for (const [mode, reachingThePage] of [
    ['abort', 'WebSocket error'],
    ['close', '"type":"Close"'],
  ]) {
    it(`opens again 3 s after the service drops it (${mode}), once`, async () => {
      const app = await launchApp({ config: service.config });
      try {
        await signInAsDemo(app.session);
        const { attempts: before } = await channel();

        const dropped = Date.now();
        assert.deepEqual(await service.control('POST', 'ws/drop', { mode }), { dropped: 1 });
        await app.session.waitFor(() => app.output().includes(reachingThePage), 'the drop reaching the page');
        await waitForUsers(app.session, ['demo'], 15000);
        const reopenedAfter = Date.now() - dropped;
        assert.ok(reopenedAfter >= 2000, `reopened ${reopenedAfter} ms after the drop`);

        assert.equal((await channel()).attempts, before + 1, 'one reconnection, no retries in between');
        await app.session.waitFor(() => count(app.output(), CONNECTED) === 2, 'the second connected line');
        assert.equal(count(app.output(), RECONNECTING), 1);
      } finally {
        await app.close();
      }
    });
  }

  it('comes back after connections dropped right after their handshake', async () => {
    const app = await launchApp({ config: service.config });
    try {
      await signInAsDemo(app.session);
      const { attempts: before } = await channel();

      // Each drop can reach the page before the answer that names its connection.
      await service.control('PUT', 'ws/drop-after-handshake', { times: 3 });
      await service.control('POST', 'ws/drop', { mode: 'abort' });
      await app.session.waitFor(
        async () => (await channel()).attempts === before + 4,
        'three dropped reconnections and a fourth',
        40000,
      );
      await waitForUsers(app.session, ['demo'], 10000);
      await app.session.waitFor(() => count(app.output(), RECONNECTING) === 4, 'four reconnection lines');
    } finally {
      await service.control('PUT', 'ws/drop-after-handshake', { times: 0 });
      await app.close();
    }
  });

  it("after sign-out and another viewer's sign-in, carries only the new viewer's token", async () => {
    const app = await launchApp({ config: service.config });
    try {
      await signInAsDemo(app.session);

      const signedOut = await lastRequestId(service);
      await useUserControl(app.session, 'Выйти');
      await formReady(app.session);
      await waitForUsers(app.session, []);

      await signInAs(app.session, SAKURA);
      await waitForUsers(app.session, ['sakura']);

      // A reopening of the old viewer's channel would be due as soon as the new viewer's after a
      // drop, which comes later: once the new viewer's is back, the old one's would be logged.
      const opened = await lastRequestId(service);
      await service.control('POST', 'ws/drop', { mode: 'abort' });
      await waitForRequests(service, { path: HANDSHAKE, after: opened, answered: true, timeout: 20000 });
      await waitForUsers(app.session, ['sakura']);
      const handshakes = await requests(service, { path: HANDSHAKE, after: signedOut });
      // A reconnect may take more than one attempt; every one must carry the new viewer's token.
      assert.ok(handshakes.length >= 2, 'opened for the new viewer and once again after the drop');
      assert.ok(handshakes.every((h) => h.headers.authorization === handshakes[0].headers.authorization));
      assert.ok(handshakes.every((h) => h.status === 101));
    } finally {
      await app.close();
    }
  });
});
