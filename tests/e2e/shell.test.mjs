// The signed-in shell: page changes through the transition, and the title bar moves the window.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';

import { signedInApp } from './lib/signedInApp.mjs';

describe('signed-in shell', () => {
  const journey = signedInApp();
  let session;
  before(() => ({ session } = journey));

  it('changes the page through the transition: the spinner first, then the page', async () => {
    // Records, in the page, when the spinner came and went and when the button became active.
    await session.execute(`
      window.__seen = [];
      const start = performance.now();
      new MutationObserver(() => {
        const spinner = !!document.querySelector('[data-testid="page-transition"]');
        const active = document.querySelector('.side-navigation-button.active')?.textContent ?? '';
        const last = window.__seen[window.__seen.length - 1];
        if (!last || last.spinner !== spinner || last.active !== active)
          window.__seen.push({ spinner, active, at: performance.now() - start });
      }).observe(document.body, { subtree: true, childList: true, attributes: true });`);
    await session.hover(await session.find('.side-navigation'));
    const search = await session.waitFor(async () => {
      const buttons = await session.findAll('.side-navigation-button');
      for (const button of buttons) if ((await session.text(button)).includes('Поиск')) return button;
      return null;
    }, 'the search button');
    await session.click(search);
    await session.waitFor(
      () => session.execute("return document.querySelector('.side-navigation-button.active')?.textContent.includes('Поиск')"),
      'the search page',
    );
    const seen = await session.execute('return window.__seen');
    const spinnerShown = seen.find((step) => step.spinner);
    const pageShown = seen.find((step) => !step.spinner && step.active.includes('Поиск'));
    assert.ok(spinnerShown, `no spinner: ${JSON.stringify(seen)}`);
    assert.equal(spinnerShown.active, '', 'no page button is active during the transition');
    assert.ok(pageShown.at - spinnerShown.at >= 450, `the page came after ${pageShown.at - spinnerShown.at} ms`);
  });

  it('a double click on the title bar toggles maximise', async () => {
    const maximized = async () => (await session.invoke('window.is_maximized')).value;
    const before = await maximized();
    await session.command('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', duration: 0, origin: 'viewport', x: 500, y: 14 },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });
    await session.waitFor(async () => (await maximized()) !== before, 'the maximise toggle');
  });
});
