// Signing in and out against a fresh stand-in service, in the real window.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { pressKey } from './lib/keyboard.mjs';
import { keyringSecrets } from './lib/keyring.mjs';
import { requests } from './lib/requestLog.mjs';
import { serviceForFile } from './lib/service.mjs';
import { clickButton, formReady, launchSignedIn, requestedAddresses, shellShown, signInWithPassword, typeInto, useUserControl } from './lib/signIn.mjs';
import { DEMO } from './lib/viewers.mjs';

const userName = (session) =>
  session.waitFor(() => session.execute("return document.querySelector('.user-block-name')?.textContent"), 'user name');

describe('sign-in', () => {
  const service = serviceForFile();

  it('first start without tokens shows the sign-in screen and sends no request', async () => {
    const app = await launchApp({ config: service.config });
    try {
      await app.session.waitForSelector('[data-testid="sign-in-form"].shown');
      assert.deepEqual(await requestedAddresses(app.session, service.base), []);
      assert.equal((await app.session.findAll('.side-navigation')).length, 0);
    } finally {
      await app.close();
    }
  });

  it('a wrong password shows the error line and empties both fields', async () => {
    const app = await launchApp({ config: service.config });
    try {
      await signInWithPassword(app.session, { ...DEMO, password: 'wrong-password' });
      const error = await app.session.waitForSelector('.sign-in-error');
      assert.equal(await app.session.text(error), 'Ошибка авторизации. Проверьте данные');
      const values = await app.session.execute(
        "return [...document.querySelectorAll('.sign-in-form input')].map((i) => i.value)",
      );
      assert.deepEqual(values, ['', '']);
    } finally {
      await app.close();
    }
  });

  it('Enter in the password field signs in with one request, as the button does', async () => {
    const app = await launchApp({ config: service.config });
    try {
      await formReady(app.session);
      await typeInto(app.session, 'Имя пользователя', DEMO.username);
      await typeInto(app.session, 'Пароль', DEMO.password);
      const logins = async () => (await requests(service, { path: '/api/app2/auth/login', method: 'POST' })).length;
      const before = await logins();
      await pressKey(app.session, 'Enter');
      await shellShown(app.session);
      assert.equal(await logins(), before + 1);
    } finally {
      await app.close();
    }
  });

  it('password sign-in shows the shell, keeps tokens out of the files, survives a restart and signs out', async () => {
    const first = await launchSignedIn(service);
    try {
      assert.equal(await userName(first.session), 'demo');
      await first.session.waitFor(() => existsSync(join(first.cacheDir, 'userinfo.json')), 'userinfo.json');

      // No token in the preference mirror, localStorage or the console; the keyring holds them.
      const secrets = keyringSecrets(first.dataDir);
      assert.ok(secrets.access, 'the Secret Service holds the access token');
      const token = JSON.parse(secrets.access).value;
      assert.ok(token.length >= 16);
      const mirror = existsSync(join(first.cacheDir, 'local-storage.json'))
        ? readFileSync(join(first.cacheDir, 'local-storage.json'), 'utf8')
        : '';
      assert.ok(!mirror.includes(token), 'a token in local-storage.json');
      const stored = await first.session.execute('return JSON.stringify(localStorage)');
      assert.ok(!stored.includes(token), 'a token in localStorage');
      assert.ok(!first.output().includes(token), 'a token in the host output');
    } finally {
      await first.close({ keepHome: true });
    }

    // The restart shows the cached user before users/me answers.
    await service.fault({ path: '/api/users/me', delay_ms: 4000, times: 1 });
    const second = await first.reopen();
    try {
      await shellShown(second.session);
      const fetched = await requestedAddresses(second.session, service.base);
      assert.ok(!fetched.some((address) => address.endsWith('/api/users/me')), 'users/me answered already');
      assert.equal(await userName(second.session), 'demo');

      await useUserControl(second.session, 'Выйти');
      await second.session.waitForSelector('[data-testid="sign-in-form"]');
      await second.session.waitFor(
        () => Object.keys(keyringSecrets(second.dataDir)).length === 0,
        'tokens deleted from the keyring',
      );
    } finally {
      await second.close();
      await service.clearFaults();
    }
  });

  it('signs in with a code sent by e-mail', async () => {
    const app = await launchApp({ config: service.config });
    try {
      await formReady(app.session);
      await clickButton(app.session, 'Вы также можете использовать другие методы авторизации');
      await clickButton(app.session, 'с Email');
      const sentBefore = (await service.outbox()).length;
      await typeInto(app.session, 'Email', DEMO.email);
      await clickButton(app.session, 'Продолжить');
      const mail = await app.session.waitFor(async () => (await service.outbox())[sentBefore], 'the e-mail');
      await typeInto(app.session, 'Код с почты', mail.code);
      await clickButton(app.session, 'Продолжить');
      await shellShown(app.session);
      assert.equal(await userName(app.session), 'demo');
    } finally {
      await app.close();
    }
  });

  it('a refused users/me shows the sign-in screen although the cache knows the user', async () => {
    const app = await launchSignedIn(service);
    await app.close({ keepHome: true });
    await service.control('POST', 'sessions/revoke', { username: 'demo' });
    const again = await app.reopen();
    try {
      // The cached user shows the shell first; the refused users/me then brings sign-in back.
      await again.session.waitFor(
        async () =>
          (await requestedAddresses(again.session, service.base)).some((address) => address.endsWith('/api/users/me')),
        'the users/me answer',
        15000,
      );
      await again.session.waitForSelector('[data-testid="sign-in-form"]');
      assert.equal((await again.session.findAll('.side-navigation')).length, 0);
      const line = await again.session.waitForSelector('.sign-in-session-ended');
      assert.equal(await again.session.text(line), 'Сессия истекла — войдите снова');
    } finally {
      await again.close();
    }
  });

  it('refuses to open an address outside the granted patterns', async () => {
    const app = await launchApp({ config: service.config });
    try {
      for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'zelt://auth?access=a&refresh=b', 'ftp://example.org/']) {
        const answer = await app.session.invoke('opener.open_url', { url });
        assert.match(answer.error ?? '', /Not allowed/, url);
      }
      const outside = await app.session.invoke('opener.open_path', { path: 'https://elsewhere.example/x' });
      assert.match(outside.error ?? '', /Not allowed/);
    } finally {
      await app.close();
    }
  });
});
