// Profiles in the real window against the stand-in: a deep link opens one; the friend button
// changes the stand-in's friend graph; the own profile uploads a shrunk avatar and a banner.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { findByText, openFromRail, openOwnProfile, textsOf, waitForTexts } from './lib/pages.mjs';
import { makePng, pngPixel, pngSize } from './lib/pictures.mjs';
import { requests, waitForRequests } from './lib/requestLog.mjs';
import { launchAgain } from './lib/secondLaunch.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const FRIEND_BUTTON = '.profile-friend-button';

describe('profile page', () => {
  const journey = signedInApp();
  let service;
  let app;
  let session;
  let pictures;
  before(() => {
    ({ service, app, session } = journey);
    pictures = mkdtempSync(join(tmpdir(), 'kivora-pictures-'));
  });
  after(() => {
    if (pictures) rmSync(pictures, { recursive: true, force: true });
  });

  const openByLink = async (username) => {
    const second = await launchAgain(app, [`zelt://profile?username=${username}`]);
    assert.equal(second.code, 0, second.output);
    await findByText(session, '.profile-name', `@${username}`, 20000);
  };
  const graph = () => service.control('GET', 'friends/demo');

  it('a profile link opens that profile with its status; the friend button ends and offers friendship', async () => {
    await service.control('POST', 'presence', {
      username: 'ren',
      anime_id: 3,
      anime_title: 'Звёздный путь',
      episode: 4,
      translation: 'AniDUB',
      time: 610,
    });
    await openByLink('ren');
    await waitForTexts(session, '.profile-status', ['смотрит Звёздный путь, 4 серия, AniDUB, 10:10']);
    assert.deepEqual(await textsOf(session, '.profile-card-value'), ['8']);
    assert.deepEqual(await textsOf(session, '.profile-own-hint'), []);

    await session.click(await findByText(session, FRIEND_BUTTON, 'Удалить из друзей'));
    await findByText(session, FRIEND_BUTTON, 'Добавить в друзья');
    assert.ok(!(await graph()).friends.includes('ren'));

    await session.click(await findByText(session, FRIEND_BUTTON, 'Добавить в друзья'));
    await findByText(session, FRIEND_BUTTON, 'Заявка отправлена');
    assert.deepEqual((await graph()).sent, ['ren', 'yuki']);
  });

  it('accepts the request of a user who offers friendship', async () => {
    await openByLink('takumi');
    await session.click(await findByText(session, FRIEND_BUTTON, 'Предлагает подружиться'));
    await findByText(session, FRIEND_BUTTON, 'Удалить из друзей');
    const now = await graph();
    assert.ok(now.friends.includes('takumi'), JSON.stringify(now));
    assert.ok(!now.received.includes('takumi'), JSON.stringify(now));
  });

  it('the own profile asks nothing about the viewer and uploads a 250 × 250 avatar and the banner as chosen', async () => {
    await openOwnProfile(session);
    await findByText(session, '.profile-name', /^@demo/, 20000);
    assert.deepEqual(await textsOf(session, '.profile-own-hint'), ['arrow_left_altэто ваше имя пользователя']);
    assert.equal((await session.findAll(FRIEND_BUTTON)).length, 0);
    assert.deepEqual(await requests(service, { path: '/api/users/info/demo' }), []);

    const avatar = join(pictures, 'wide.png');
    // red on the left fifth, blue elsewhere: stretched, the red fifth stays; cropped, it would go
    writeFileSync(avatar, makePng(1000, 500, { split: 0.2, left: [220, 0, 0], right: [0, 0, 220] }));
    await session.type(await session.find('input[aria-label="Сменить аватар"]'), avatar);
    const [upload] = await waitForRequests(service, { path: '/api/media/a/upload/avatar', method: 'POST', answered: true });
    assert.equal(upload.status, 200);
    assert.match(upload.headers['content-type'], /^multipart\/form-data; boundary=/);
    const stored = await fetch(`${service.base}/media/user/demo/60`);
    assert.equal(stored.headers.get('content-type'), 'image/png');
    const square = Buffer.from(await stored.arrayBuffer());
    assert.deepEqual(pngSize(square), { width: 250, height: 250 });
    assert.deepEqual(pngPixel(square, 20, 5), [220, 0, 0]);
    assert.deepEqual(pngPixel(square, 20, 245), [220, 0, 0]);
    assert.deepEqual(pngPixel(square, 80, 125), [0, 0, 220]);
    assert.match(upload.body_note, /upload \(avatar\.png, image\/png/);

    const banner = makePng(800, 200, { left: [20, 120, 60], right: [200, 200, 20] });
    const bannerPath = join(pictures, 'banner.png');
    writeFileSync(bannerPath, banner);
    await session.type(await session.find('input[aria-label="Сменить баннер"]'), bannerPath);
    const [bannerUpload] = await waitForRequests(service, {
      path: '/api/media/a/upload/banner',
      method: 'POST',
      answered: true,
    });
    assert.equal(bannerUpload.status, 200);
    const storedBanner = await fetch(`${service.base}/media/userbanner/demo`);
    assert.ok(Buffer.from(await storedBanner.arrayBuffer()).equals(banner), 'the banner is stored as sent');
    assert.match(bannerUpload.body_note, /upload \(banner\.png, image\/png, \d+ bytes\)/);

    // The page shows the new banner (800 × 200, the demo one is 1200 × 300) at once, and again
    // when the profile is opened later.
    const newBannerShown = () =>
      session.execute(`const img = document.querySelector('.profile-banner-picture');
        return !!img && img.dataset.picture === 'shown' && img.naturalWidth === 800 && img.naturalHeight === 200;`);
    await session.waitFor(newBannerShown, 'the new banner within 2 s', 2000);
    await openFromRail(session, 'Главная');
    await openOwnProfile(session);
    await session.waitFor(newBannerShown, 'the new banner on the profile opened again', 15000);
  });
});
