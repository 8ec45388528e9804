// Signing in through the browser: the site's page opens in the viewer's browser through the
// opener's path rules, and the link the site sends back signs the running window in.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { installFakeBrowser, signInOnSite } from './lib/fakeBrowser.mjs';
import { launchAgain } from './lib/secondLaunch.mjs';
import { serviceForFile } from './lib/service.mjs';
import { clickButton, formReady, shellShown } from './lib/signIn.mjs';

describe('browser sign-in', () => {
  const service = serviceForFile();

  it('opens the site in the browser, and the link it sends back signs the window in', async () => {
    const home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
    const browser = installFakeBrowser(home);
    const app = await launchApp({ config: service.config, home });
    try {
      // Only addresses under the site hosts reach the browser from the page.
      const refused = await app.session.invoke('opener.open_path', { path: `${service.base}/api/users/me` });
      assert.match(refused.error ?? '', /Not allowed/);

      await formReady(app.session);
      await clickButton(app.session, 'Вы также можете использовать другие методы авторизации');
      await clickButton(app.session, 'через браузер');
      await clickButton(app.session, 'Авторизоваться через браузер');
      const signInPage = `${service.config.siteHost}/auth/goapp`;
      await app.session.waitFor(() => browser.opened().length > 0, 'the browser', 20000);
      assert.deepEqual(browser.opened(), [signInPage]);

      // The same address the opener refuses, clicked as a link for a new window, is the browser's.
      const elsewhere = `${service.base}/api/users/me`;
      await app.session.execute(
        `const link = document.createElement('a');
         link.id = 'new-tab';
         link.href = arguments[0];
         link.target = '_blank';
         link.textContent = 'elsewhere';
         link.style.cssText = 'position:fixed;top:0;left:0;z-index:2147483647;background:#fff;padding:20px';
         document.body.append(link);`,
        [elsewhere],
      );
      await app.session.click(await app.session.find('#new-tab'));
      await app.session.waitFor(() => browser.opened().length > 1, 'the link in the browser', 20000);
      assert.deepEqual(browser.opened(), [signInPage, elsewhere]);
      await app.session.execute("document.getElementById('new-tab').remove()");

      const link = await signInOnSite(signInPage);
      const handOver = await launchAgain(app, [link]);
      assert.equal(handOver.code, 0, handOver.output);
      await shellShown(app.session);
      const name = await app.session.waitFor(
        () => app.session.execute("return document.querySelector('.user-block-name')?.textContent"),
        'user name',
      );
      assert.equal(name, 'demo');
    } finally {
      await app.close();
      rmSync(home, { recursive: true, force: true });
    }
  });
});
