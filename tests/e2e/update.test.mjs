// Self-update of an installed copy: a newer signed version is installed and restarted into; a
// tampered or truncated package leaves the old executable untouched and lets the viewer go on; a
// copy in a folder the viewer cannot write is left to the system's packages.
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { lastRequestId, waitForRequests } from './lib/requestLog.mjs';
import { startService } from './lib/service.mjs';
import { clickButton, formReady } from './lib/signIn.mjs';
import {
  attachSession,
  inspectorAddress,
  installApp,
  processesOf,
  updateBuild,
  updatePublicKey,
  updateRequests,
} from './lib/update.mjs';

const MANIFEST = '/update/rerod/linux/x86_64/manifest.json';
const failureText = (session) =>
  session.execute("return document.querySelector('.update-failure')?.textContent ?? ''");

describe('self-update of an installed copy', () => {
  let service;
  let root;
  let executable;
  let original;
  before(async () => {
    service = await startService();
    root = mkdtempSync(join(tmpdir(), 'kivora-installed-'));
    executable = installApp(join(root, 'app'));
    original = readFileSync(executable);
  });
  after(async () => {
    for (const pid of processesOf(executable)) process.kill(pid, 'SIGTERM');
    await service?.stop();
    rmSync(root, { recursive: true, force: true });
  });
  const config = () => ({ ...service.config, updatePublicKey: updatePublicKey() });

  it('a tampered package and a truncated download change nothing and offer a way back', async () => {
    // A package an ended install left beside the executable goes at the next start.
    writeFileSync(join(dirname(executable), `.tmp-${'5a'.repeat(16)}`), 'left by an ended install');
    for (const [package_, failure] of [
      ['tampered', 'Подпись обновления не совпадает с пакетом'],
      ['truncated', 'Загрузка обновления прервалась'],
    ]) {
      await service.control('PUT', 'update', { version: '0.6.0', package: package_ });
      const app = await launchApp({ config: config(), binary: executable });
      try {
        const shown = await app.session.waitFor(() => failureText(app.session), `the ${package_} failure`, 60000);
        assert.match(shown, new RegExp(`^Не удалось установить обновление 0\\.6\\.0: ${failure}`));
        assert.ok(readFileSync(executable).equals(original), `${package_}: the executable changed`);
        assert.deepEqual(readdirSync(dirname(executable)), ['kivora'], `${package_}: a temporary file was left`);
        const steps = await app.session.execute(
          "return [...document.querySelectorAll('.update-step.done')].map((row) => row.textContent)",
        );
        assert.ok(steps.length >= 1 && steps[0].endsWith('Найдено обновление'), `${package_}: steps ${steps}`);
        await clickButton(app.session, 'Продолжить с версией 0.5.3');
        await formReady(app.session);
        assert.equal(await app.session.execute("return !!document.querySelector('.update-screen')"), false);
      } finally {
        await app.close();
      }
    }
  });

  it('a manifest nested 30 000 levels deep is refused and the window stays up', async () => {
    await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
    const deep = '['.repeat(30000) + ']'.repeat(30000);
    const body = `{"version":"0.6.0","notes":"n","pub_date":"2026-12-01T00:00:00Z","platforms":{},"x":${deep}}`;
    await service.fault({ path: MANIFEST, body, times: 1 });
    const before = (await updateRequests(service)).length;
    const app = await launchApp({ config: config(), binary: executable });
    try {
      await app.session.waitFor(() => app.output().includes('вложен глубже 64'), 'the refused manifest');
      await formReady(app.session);
      assert.equal(await app.session.execute("return !!document.querySelector('.update-screen')"), false);
      assert.deepEqual((await updateRequests(service)).slice(before).map((r) => r.path), [MANIFEST]);
      assert.ok(readFileSync(executable).equals(original));
    } finally {
      await app.close();
    }
  });

  it('a signed older package announced as a newer version is refused once, leaving the executable as it was', async () => {
    await service.control('PUT', 'update', { version: '9.9.9', package_version: '0.6.0' });
    const before = (await updateRequests(service)).length;
    const app = await launchApp({ config: config(), binary: executable });
    try {
      const shown = await app.session.waitFor(() => failureText(app.session), 'the refused package', 60000);
      assert.match(
        shown,
        /^Не удалось установить обновление 9\.9\.9: Программа в пакете обновления версии 0\.6\.0, а не 9\.9\.9/,
      );
      assert.ok(readFileSync(executable).equals(original), 'the executable changed');
      assert.deepEqual(readdirSync(dirname(executable)), ['kivora'], 'a temporary file was left');
      await clickButton(app.session, 'Продолжить с версией 0.5.3');
      await formReady(app.session);
      const asked = (await updateRequests(service)).slice(before).map((r) => r.path);
      assert.deepEqual(asked.filter((path) => path === MANIFEST), [MANIFEST], 'one manifest request in the run');
      assert.equal(asked.length, 2, `asked: ${asked}`);
      assert.equal(processesOf(executable).length, 1, 'no restart');
    } finally {
      await app.close();
    }
  });

  it('a newer signed version replaces the executable and restarts into it, which installs nothing more', async () => {
    await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
    // Holds the first check back until the page records every state of the update screen (a
    // loaded machine can take several seconds to hand the new window to WebDriver).
    await service.fault({ path: MANIFEST, delay_ms: 10000, times: 1 });
    const before = (await updateRequests(service)).length;
    const launched = await lastRequestId(service);
    const app = await launchApp({ config: config(), binary: executable });
    try {
      await app.session.execute(`
        const record = () => {
          const rows = [...document.querySelectorAll('.update-step')].map(
            (row) => (row.classList.contains('done') ? '+' : '') + row.textContent.replace(/^check/, ''));
          const text = rows.join(' | ');
          if (text && text !== window.__steps) console.log('update screen: ' + (window.__steps = text));
        };
        record();
        new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true });`);
      const pid = processesOf(executable)[0];
      // Once the first check has its answer, the update host offers a still newer version: the
      // restarted process, which follows an update, installs nothing more in its run.
      await waitForRequests(service, { path: MANIFEST, after: launched, answered: true, timeout: 60000 });
      await service.control('PUT', 'update', { version: '0.7.0' });

      // The restarted process asks again, as the new version.
      const requests = await app.session.waitFor(
        async () => {
          const all = (await updateRequests(service)).slice(before);
          return all.some((r) => r.user_agent === 'kivora/0.6.0' && r.path === MANIFEST) && all;
        },
        'the new version to check for updates',
        90000,
      ).catch(async (error) => {
        throw new Error(`${error.message}\n${app.output()}`);
      });
      assert.deepEqual(
        requests.map((r) => [r.path.startsWith('/update/packages/') ? 'package' : r.path, r.user_agent]),
        [
          [MANIFEST, 'kivora/0.5.3'],
          ['package', 'kivora/0.5.3'],
          [MANIFEST, 'kivora/0.6.0'],
        ],
      );
      assert.ok(readFileSync(executable).equals(readFileSync(updateBuild('0.6.0'))), 'the new executable is in place');
      assert.deepEqual(readdirSync(dirname(executable)), ['kivora']);
      assert.deepEqual(processesOf(executable), [pid], 'the same process runs the new executable');

      const shown = app
        .output()
        .split('\n')
        .filter((line) => line.includes('update screen: '))
        .map((line) => line.slice(line.indexOf('update screen: ') + 'update screen: '.length).trim());
      assert.deepEqual(shown, [
        'Найдено обновление...',
        'Загрузка обновления... | +Найдено обновление',
        'Обновление загружено... | +Найдено обновление | +Загрузка обновления',
        'Установка обновления... | +Найдено обновление | +Загрузка обновления | +Обновление загружено',
      ]);
      // The restarted window is the new version, found nothing newer and shows the page area.
      const attached = await attachSession(inspectorAddress(pid));
      try {
        await attached.waitFor(
          () => attached.execute("return !!document.querySelector('[data-testid=\"sign-in-form\"]')"),
          'the sign-in screen of the new version',
          30000,
        );
        assert.deepEqual(await attached.invoke('app.version'), { value: '0.6.0' });
        assert.equal(await attached.execute("return !!document.querySelector('.update-screen')"), false);
        assert.match(app.output(), /update 0\.7\.0 not installed: this run follows an update to 0\.6\.0/);
      } finally {
        await attached.close().catch(() => undefined);
      }
      const downloads = (await updateRequests(service)).slice(before).filter((r) => r.path.startsWith('/update/packages/'));
      assert.equal(downloads.length, 1);
    } finally {
      await app.close().catch(() => undefined);
    }
  });

  it('a copy the viewer cannot replace downloads nothing, names the version and asks again next start', async () => {
    await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
    const readOnly = installApp(join(root, 'read-only'));
    const program = readFileSync(readOnly);
    chmodSync(dirname(readOnly), 0o555);
    const before = (await updateRequests(service)).length;
    try {
      for (const start of ['first', 'next']) {
        const app = await launchApp({ config: config(), binary: readOnly });
        try {
          const notice = await app.session.waitFor(
            () => app.session.execute("return document.querySelector('.update-system')?.textContent ?? ''"),
            `the ${start} start's notice`,
            30000,
          );
          assert.equal(notice, 'Доступна версия 0.6.0. Обновите приложение через менеджер пакетов.');
          await clickButton(app.session, 'Продолжить');
          await formReady(app.session);
        } finally {
          await app.close();
        }
      }
      assert.deepEqual(
        (await updateRequests(service)).slice(before).map((r) => r.path),
        [MANIFEST, MANIFEST],
        'two checks and no download',
      );
      assert.ok(readFileSync(readOnly).equals(program), 'the executable changed');
    } finally {
      chmodSync(dirname(readOnly), 0o755);
    }
  });
});
