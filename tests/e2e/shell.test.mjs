// The signed-in shell: page changes through the transition, the title bar moves the window, and
// the keyboard's focus goes through the controls with a visible ring.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';

import { pressKey } from './lib/keyboard.mjs';
import { mouse, moveTo, press, release } from './lib/pointer.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { clickButton } from './lib/signIn.mjs';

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
    await mouse(session, moveTo({ x: 500, y: 14 }), press, release, press, release);
    await session.waitFor(async () => (await maximized()) !== before, 'the maximise toggle');
  });

  it('Tab goes from the title bar to the home cards, with a ring on each control it focuses', async () => {
    await clickButton(session, 'Главная');
    await session.waitForSelector('.title-card', 15000);
    await session.execute("document.querySelector('.title-bar button').focus()");
    const focused = () =>
      session.execute(`
        const focused = document.activeElement;
        const box = focused.getBoundingClientRect();
        const ring = getComputedStyle(focused);
        return {
          what: focused.getAttribute('aria-label') || focused.className || focused.tagName,
          width: box.width,
          height: box.height,
          ring: ring.outlineStyle !== 'none' && parseFloat(ring.outlineWidth) > 0 && ring.outlineColor !== 'rgba(0, 0, 0, 0)',
          railScrolled: document.querySelector('.side-navigation').scrollLeft,
          card: !!focused.closest('.title-card'),
        };`);
    const steps = [];
    while (steps.length < 40 && !steps.at(-1)?.card) {
      await pressKey(session, 'Tab');
      // The ring grows in with the controls' own transitions.
      const step = await session
        .waitFor(async () => {
          const now = await focused();
          return now.ring && now;
        }, 'the ring', 2000)
        .catch(focused);
      steps.push(step);
    }
    assert.ok(steps.at(-1).card, `never reached a card: ${JSON.stringify(steps)}`);
    for (const step of steps) {
      assert.ok(step.width > 0 && step.height > 0, `focused a control that is not seen: ${JSON.stringify(step)}`);
      assert.ok(step.ring, `no ring around ${step.what}`);
      assert.equal(step.railScrolled, 0, `the rail scrolled at ${step.what}`);
    }
    assert.ok(steps.some((step) => step.what === 'Настройки'), 'the rail opens for the keyboard to reach its controls');
  });
});
