// Every screen with the keyboard and an accessibility audit: axe-core finds nothing critical or
// serious beyond the contrast of the fixed colours; Tab moves card by card; the player's panels
// take the focus from the button that opened them and give it back on Escape.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { auditScreen } from './lib/axe.mjs';
import { clickCard, homeLists, waitForTitlePage } from './lib/catalogue.mjs';
import { findByText, leaveRail, openFromRail, openOwnProfile } from './lib/pages.mjs';
import { clickText, goHome, playsPast, pressKey, startEpisode, videoState } from './lib/player.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { formReady, useUserControl } from './lib/signIn.mjs';
import { installApp, updatePublicKey } from './lib/update.mjs';

// Where the keyboard focus stands: the element's classes, text and the card it belongs to.
const focused = (session) =>
  session.execute(`const e = document.activeElement;
    return e && { className: String(e.className), text: e.textContent.trim(),
      card: Number(e.closest('.title-card')?.dataset.titleId ?? 0),
      inPanel: e.closest('.settings')?.className ?? '' };`);

// Puts the focus on the first element of the selector whose text contains `text`.
const focusText = (session, selector, text) =>
  session.execute(
    `const e = [...document.querySelectorAll(arguments[0])].find((x) => x.textContent.includes(arguments[1]));
     e.focus(); return document.activeElement === e;`,
    [selector, text],
  );

async function assertClean(session, screen) {
  assert.deepEqual(await auditScreen(session, screen), [], `${screen}: critical or serious findings`);
}

describe('accessibility', () => {
  const app = signedInApp();

  it('the sign-in screen and its method menu, which Escape closes', async () => {
    const signIn = await launchApp({ config: app.service.config });
    try {
      const { session } = signIn;
      await formReady(session);
      await assertClean(session, 'sign-in');
      await clickText(session, 'button', 'Вы также можете использовать другие методы авторизации');
      await session.waitFor(async () => (await focused(session)).text === 'через браузер', 'the focus in the menu');
      await assertClean(session, 'sign-in method menu');
      await pressKey(session, 'Escape');
      await session.waitForSelector('input[placeholder="Пароль"]');
      assert.equal((await focused(session)).text, 'Вы также можете использовать другие методы авторизации');
    } finally {
      await signIn.close();
    }
  });

  it('home, search with and without results and the title page; Tab goes card by card', async () => {
    const { session, service } = app;
    await homeLists(session);
    await assertClean(session, 'home');

    const cards = await session.execute(
      `return [...document.querySelectorAll('.index-block-content .title-card')].slice(0, 2).map((c) => Number(c.dataset.titleId));`,
    );
    await session.execute(`document.querySelector('.index-block-content .title-card-picture').focus();`);
    assert.equal((await focused(session)).card, cards[0]);
    await pressKey(session, 'Tab');
    assert.deepEqual(await focused(session).then((f) => [f.card, f.className]), [cards[1], 'title-card-picture']);

    await openFromRail(session, 'Поиск');
    const box = await session.waitForSelector('.search_input', 15000);
    await session.type(box, 'zzqqxx');
    await findByText(session, '.search-page-empty', 'Ничего не найдено', 20000);
    await assertClean(session, 'search without results');
    const [title] = await (await fetch(`${service.base}/api/anime/ids?ids=1`)).json();
    await session.clear(box);
    await session.type(box, title.titles.russian);
    await session.waitForSelector('.search-page .title-card[data-title-id="1"]', 20000);
    await assertClean(session, 'search with results');

    await clickCard(session, 1);
    await waitForTitlePage(session, 1, (page) => page.episodes.length > 0, 'the episode rows');
    await assertClean(session, 'title');
  });

  it('the player and its panels; Space on the focused episodes button opens it, Escape gives the focus back', async () => {
    const { session, service } = app;
    await startEpisode(session, service, 1, 1);
    await playsPast(session, 1);
    await assertClean(session, 'player');

    assert.ok(await focusText(session, '.bottom_row_episodes', 'Сезоны и серии'), 'the episodes button focused');
    await pressKey(session, ' ');
    await session.waitFor(async () => (await focused(session)).inPanel.includes('episodes'), 'the focus in the episodes panel');
    assert.equal((await videoState(session)).paused, false, 'Space pressed the button, not play/pause');
    await assertClean(session, 'player with the episodes panel');
    await pressKey(session, 'Escape');
    await session.waitFor(async () => (await session.findAll('.settings')).length === 0, 'the panel closed');
    assert.equal((await focused(session)).text, 'horizontal_splitСезоны и серии');

    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await session.waitForSelector('.settings.translations');
    await assertClean(session, 'player with the voice-over panel');
    await pressKey(session, 'Escape');
    await session.click(await session.find('.settings_button'));
    await session.waitForSelector('.settings .video_obj_content.menu');
    await assertClean(session, 'player with the settings menu');
    await pressKey(session, 'Escape');
    await goHome(session);
  });

  it('friends, own and other profile, library and settings', async () => {
    const { session } = app;
    await openFromRail(session, 'Друзья');
    await session.waitForSelector('.friends-column .friends-block-element', 20000);
    await assertClean(session, 'friends');

    await session.click(await session.find('.friends-column .friends-block-element'));
    await session.waitForSelector('.profile-name', 20000);
    await assertClean(session, 'other profile');

    await openOwnProfile(session);
    await findByText(session, '.profile-name', /^@demo/, 20000);
    await assertClean(session, 'own profile');

    await openFromRail(session, 'Библиотека');
    await session.waitForSelector('.library-block .index-page-block-title', 20000);
    await assertClean(session, 'library');

    await useUserControl(session, 'Настройки');
    await leaveRail(session);
    await session.waitForSelector('.settings-page', 20000);
    await assertClean(session, 'settings');
  });

  it('the update failure screen', async () => {
    const { service } = app;
    const root = mkdtempSync(join(tmpdir(), 'kivora-installed-'));
    try {
      const executable = installApp(join(root, 'app'));
      await service.control('PUT', 'update', { version: '0.6.0', package: 'truncated' });
      const updating = await launchApp({ config: { ...service.config, updatePublicKey: updatePublicKey() }, binary: executable });
      try {
        await updating.session.waitForSelector('.update-failure', 60000);
        await assertClean(updating.session, 'update failure');
      } finally {
        await updating.close();
      }
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
});
