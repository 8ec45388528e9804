// A session the service refuses while the friends page asks for presence every 10 s: a renewal
// that fails on the service's side keeps the viewer signed in without the expiry notice; once the
// renewal itself is refused the viewer is told, and the refused token is not offered again.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';

import { openFromRail } from './lib/pages.mjs';
import { lastRequestId, requests, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const RENEWAL = '/api/users/auth/access';
const PRESENCE = '/api/events/presense';
const RENEWAL_FAILED = 'Не удалось обновить токен доступа:';

describe('session renewal', () => {
  const journey = signedInApp();
  let service;
  let session;
  let app;
  before(() => ({ service, session, app } = journey));

  const expiryNotices = async () => (await session.findAll('.status-notice.expired')).length;
  const signedIn = async () => (await session.findAll('.side-navigation')).length === 1;

  it('a renewal answered 500 leaves no expiry notice, and the viewer stays signed in', async () => {
    const opened = await lastRequestId(service);
    await openFromRail(session, 'Друзья');
    await waitForRequests(service, { path: PRESENCE, method: 'GET', after: opened, answered: true, timeout: 20000 });

    await service.control('POST', 'faults', { path: RENEWAL, status: 500 });
    const revoked = await lastRequestId(service);
    await service.control('POST', 'sessions/revoke', { username: 'demo' });
    const [refused] = await waitForRequests(service, { path: PRESENCE, method: 'GET', after: revoked, answered: true, timeout: 20000 });
    assert.equal(refused.status, 403);
    const [renewal] = await waitForRequests(service, { path: RENEWAL, method: 'POST', after: refused.id, answered: true });
    assert.equal(renewal.status, 500);
    assert.equal(renewal.headers.authorization, undefined, 'the renewal is a plain request');
    await session.waitFor(() => app.output().includes(RENEWAL_FAILED), 'the failed renewal handled');

    assert.equal(await expiryNotices(), 0);
    assert.ok(await signedIn(), 'still signed in');
    assert.equal((await requests(service, { path: '/api/app2/auth/login', after: revoked })).length, 0);
  });

  it('once the renewal is refused, the viewer is told and at most one renewal is sent in a minute', async () => {
    await service.control('DELETE', 'faults');
    const from = await lastRequestId(service);
    await session.waitForSelector('.status-notice.expired', 40000);
    assert.ok(await signedIn(), 'the client does not sign out by itself');
    // Presence is asked every 10 s: seven requests span a minute.
    await waitForRequests(service, { path: PRESENCE, method: 'GET', after: from, count: 7, timeout: 120000 });
    const renewals = await requests(service, { path: RENEWAL, method: 'POST', after: from });
    assert.deepEqual(
      renewals.map((r) => r.status),
      [403],
      'one renewal, refused; none after it',
    );
    assert.equal(await expiryNotices(), 1);
  });
});
