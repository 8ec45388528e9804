// Self-update of an installed copy: a newer signed version is installed and restarted into; a
// tampered or truncated package leaves the old executable untouched, marks the step that failed
// and lets the viewer go on; a slow mirror's download can be left at any moment; a copy the
// package manager installed, or in a folder the viewer cannot write, is left to the system's packages.
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { lastRequestId, waitForRequests } from './lib/requestLog.mjs';
import { serviceForFile } from './lib/service.mjs';
import { clickButton, formReady } from './lib/signIn.mjs';
import { slowMirror } from './lib/slowMirror.mjs';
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
// The update screen's step rows, top to bottom: '+' marks a ticked one, 'x' the failed one.
const RECORD_STEPS = `(row) =>
  (row.classList.contains('done') ? '+' : row.classList.contains('failed') ? 'x' : '') +
  row.textContent.replace(/^(check|close)/, '')`;
const stepRows = (session) =>
  session.execute(`return [...document.querySelectorAll('.update-step')].map(${RECORD_STEPS})`);

describe('self-update of an installed copy', () => {
  const service = serviceForFile();
  let root;
  let executable;
  let original;
  before(() => {
    root = mkdtempSync(join(tmpdir(), 'kivora-installed-'));
    executable = installApp(join(root, 'app'));
    original = readFileSync(executable);
  });
  after(async () => {
    for (const pid of processesOf(executable)) process.kill(pid, 'SIGTERM');
    rmSync(root, { recursive: true, force: true });
  });
  const config = () => ({ ...service.config, updatePublicKey: updatePublicKey() });

  it('a tampered package and a truncated download change nothing and offer a way back', async () => {
    // A package an ended install left beside the executable goes at the next start.
    writeFileSync(join(dirname(executable), `.tmp-${'5a'.repeat(16)}`), 'left by an ended install');
    // The step that failed is marked and no step after it is ticked.
    for (const [package_, failure, steps] of [
      [
        'tampered',
        'Подпись обновления не совпадает с пакетом',
        ['xУстановка обновления', '+Найдено обновление', '+Загрузка обновления', '+Обновление загружено'],
      ],
      [
        'truncated',
        'Загрузка обновления прервалась: получено \\d+,\\d МБ из \\d+,\\d МБ',
        ['xЗагрузка обновления', '+Найдено обновление'],
      ],
    ]) {
      await service.control('PUT', 'update', { version: '0.6.0', package: package_ });
      const app = await launchApp({ config: config(), binary: executable });
      try {
        const shown = await app.session.waitFor(() => failureText(app.session), `the ${package_} failure`, 60000);
        assert.match(shown, new RegExp(`^Не удалось установить обновление 0\\.6\\.0: ${failure}`));
        assert.ok(readFileSync(executable).equals(original), `${package_}: the executable changed`);
        assert.deepEqual(readdirSync(dirname(executable)), ['kivora'], `${package_}: a temporary file was left`);
        assert.deepEqual(await stepRows(app.session), steps, package_);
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
          const rows = [...document.querySelectorAll('.update-step')].map(${RECORD_STEPS});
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
        // The new version said what it was updated to.
        assert.match(app.output(), /Обновлено до версии 0\.6\.0/);
      } finally {
        await attached.close().catch(() => undefined);
      }
      const downloads = (await updateRequests(service)).slice(before).filter((r) => r.path.startsWith('/update/packages/'));
      assert.equal(downloads.length, 1);
    } finally {
      await app.close().catch(() => undefined);
    }
  });

  it('a slow mirror: the viewer goes back to the running version mid-download, which stops it', async () => {
    await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
    const slow = installApp(join(root, 'slow'));
    const program = readFileSync(slow);
    const mirror = await slowMirror(service, MANIFEST);
    const app = await launchApp({ config: { ...config(), updateHost: `${mirror.base}/` }, binary: slow });
    try {
      const amount = () =>
        app.session.execute("return document.querySelector('.update-amount')?.textContent ?? ''");
      await app.session.waitFor(async () => /^0,[1-9]/.test(await amount()), 'the download under way', 60000);
      assert.match(await amount(), /^\d+,\d из \d+,\d МБ$/);
      assert.equal(
        await app.session.execute("return document.querySelector('.update-version')?.textContent"),
        'Обновление до версии 0.6.0',
      );
      await clickButton(app.session, 'Продолжить с версией 0.5.3');
      await formReady(app.session);
      await mirror.closed(30000);
      await app.session.waitFor(
        () => readdirSync(dirname(slow)).join() === 'kivora',
        'the unfinished download to be removed',
        30000,
      );
      assert.ok(readFileSync(slow).equals(program), 'the executable changed');
      assert.equal(await app.session.execute("return !!document.querySelector('.update-screen')"), false);
    } finally {
      await app.close();
      await mirror.stop();
    }
  });

  it('a package-manager copy (even writable) and a read-only one download nothing and ask again next start', async () => {
    await service.control('PUT', 'update', { version: '0.6.0', package: 'good' });
    const packaged = installApp(join(root, 'packaged'), { packageManager: true });
    const readOnly = installApp(join(root, 'read-only'));
    chmodSync(dirname(readOnly), 0o555);
    const before = (await updateRequests(service)).length;
    try {
      for (const copy of [packaged, readOnly]) {
        const program = readFileSync(copy);
        for (const start of ['first', 'next']) {
          const app = await launchApp({ config: config(), binary: copy });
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
        assert.ok(readFileSync(copy).equals(program), `${copy} changed`);
      }
      assert.deepEqual(
        (await updateRequests(service)).slice(before).map((r) => r.path),
        [MANIFEST, MANIFEST, MANIFEST, MANIFEST],
        'two checks each and no download',
      );
    } finally {
      chmodSync(dirname(readOnly), 0o755);
    }
  });
});
