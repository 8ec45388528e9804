// Signing out while an answer is still on its way: the answer changes nothing.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { lastRequestId, requests, waitForRequests } from './lib/requestLog.mjs';
import { serviceForFile } from './lib/service.mjs';
import { launchSignedIn, requestedAddresses, shellShown, useUserControl } from './lib/signIn.mjs';

describe('sign-out', () => {
  const service = serviceForFile();

  it('a users/me answer that arrives after sign-out neither restores the user nor rewrites userinfo.json', async () => {
    const first = await launchSignedIn(service);
    const userFile = join(first.cacheDir, 'userinfo.json');
    try {
      await first.session.waitFor(() => existsSync(userFile), 'userinfo.json');
    } finally {
      await first.close({ keepHome: true });
    }
    // A mark in the cached record shows whether the late answer rewrote it.
    const cached = { ...JSON.parse(readFileSync(userFile, 'utf8')), level: 99 };
    writeFileSync(userFile, JSON.stringify(cached, null, 2));

    const since = await lastRequestId(service);
    await service.fault({ path: '/api/users/me', method: 'GET', delay_ms: 10000, times: 1 });
    const second = await first.reopen();
    try {
      await shellShown(second.session);
      await waitForRequests(service, { path: '/api/users/me', method: 'GET', after: since });
      await useUserControl(second.session, 'Выйти');
      await second.session.waitForSelector('[data-testid="sign-in-form"]');
      const [held] = await requests(service, { path: '/api/users/me', method: 'GET', after: since });
      assert.equal(held.status, 0, 'users/me was answered before the sign-out: the journey proves nothing');

      await waitForRequests(service, { path: '/api/users/me', method: 'GET', after: since, answered: true, timeout: 30000 });
      await second.session.waitFor(
        async () => (await requestedAddresses(second.session, service.base)).some((a) => a.endsWith('/api/users/me')),
        'the late answer in the page',
        20000,
      );
      // One more round trip through the host: whatever the answer set off has reached it by now.
      const stored = await second.session.invoke('read_json', { filename: 'userinfo.json' });
      assert.equal(JSON.parse(stored.value).level, 99, 'userinfo.json was rewritten after sign-out');
      assert.deepEqual(await second.session.invoke('session.get', { name: 'refresh.copy' }), { value: null });
      assert.equal((await second.session.findAll('.side-navigation')).length, 0);
      assert.equal((await second.session.findAll('[data-testid="sign-in-form"]')).length, 1);
    } finally {
      await second.close();
      await service.clearFaults();
    }
  });
});
