// A page of another origin cannot borrow the bridge: the window stays on the application, and
// every load of the client's document holds a secret of its own.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { CLIENT_DOCUMENT, launchApp } from './lib/app.mjs';
import { freePort } from './lib/ports.mjs';

const NOT_OWN = "request refused: not from the application's own document";

// The page a hostile link leads to: it looks for the client's object, wraps the bridge's
// postMessage to read the secret from the next call, and reports what it found.
const FOREIGN_PAGE = `<!doctype html><script>
  const seen = [];
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kivora;
  if (handler) {
    const owner = Object.prototype.hasOwnProperty.call(handler, 'postMessage') ? handler : Object.getPrototypeOf(handler);
    const original = owner.postMessage;
    owner.postMessage = function (message) { seen.push(message); return original.call(this, message); };
  }
  const report = () => fetch('/report', { method: 'POST', body: JSON.stringify({ hasHost: !!window.kivoraHost, seen }) });
  report();
  window.addEventListener('load', report);
</script>`;

describe('bridge guard', () => {
  let app;
  let session;
  let server;
  let origin;
  const served = [];
  before(async () => {
    server = createServer((request, response) => {
      served.push(request.url);
      response.setHeader('Content-Type', 'text/html');
      response.end(FOREIGN_PAGE);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    app = await launchApp();
    session = app.session;
  });
  after(async () => {
    await app?.close();
    server?.close();
  });

  const stillOnTheApplication = async () => {
    assert.equal(await session.execute('return location.href'), CLIENT_DOCUMENT);
    assert.equal(await session.url(), CLIENT_DOCUMENT);
    assert.deepEqual(await session.invoke('app.name'), { value: 'kivora' });
  };

  it('keeps the window on the application when its page or a link sends it elsewhere', async () => {
    const unreachable = `http://127.0.0.1:${await freePort()}`;
    for (const target of [origin, unreachable]) {
      await session.execute('location.href = arguments[0]', [`${target}/x.html`]);
      await session.waitFor(
        () => app.output().includes(`refused a navigation of the window to ${target}:`),
        `the refusal of ${target}`,
      );
      await stillOnTheApplication();
    }

    // A link elsewhere that is not under the site's addresses goes nowhere, not even to its server.
    await session.execute(
      `const link = document.createElement('a');
       link.id = 'away';
       link.href = arguments[0];
       link.textContent = 'away';
       link.style.cssText = 'position:fixed;top:0;left:0;z-index:2147483647;background:#fff;padding:20px';
       document.body.append(link);`,
      [`${origin}/link.html`],
    );
    await session.click(await session.find('#away'));
    await session.waitFor(() => app.output().includes(`refused a link to ${origin}:`), 'the refusal of the link');
    await stillOnTheApplication();
    assert.ok(!served.includes('/link.html'), 'the link reached its server');
    // No foreign document ever ran in the window, so none could report anything.
    assert.ok(!served.includes('/report'), `a foreign page ran: ${served}`);
  });

  it('gives every load of the document a new secret and refuses the old one after a reload', async () => {
    // What the hostile page did: wrap postMessage and read the secret from the next call.
    const capture = `
      const handler = window.webkit.messageHandlers.kivora;
      const owner = Object.prototype.hasOwnProperty.call(handler, 'postMessage') ? handler : Object.getPrototypeOf(handler);
      const original = owner.postMessage;
      let secret;
      owner.postMessage = function (message) { secret = secret || message.secret; return original.call(this, message); };
      try { await window.kivoraHost.invoke('app.name'); } finally { owner.postMessage = original; }
      return secret;`;
    const postWith = `return await window.webkit.messageHandlers.kivora.postMessage(
      { secret: args[0], command: 'read_json', args: JSON.stringify({ filename: 'secret.json' }) });`;
    assert.deepEqual(await session.invoke('write_json', { filename: 'secret.json', data: 'x' }), { value: null });

    const { value: first } = await session.executeAsync(capture);
    assert.match(first, /^[0-9a-f]{64}$/);
    assert.deepEqual(await session.executeAsync(postWith, [first]), { value: 'x' }, 'the captured secret is the real one');

    await session.navigate(CLIENT_DOCUMENT);
    await session.waitFor(
      () => session.execute('return document.readyState === "complete" && !!window.kivoraHost'),
      'the reloaded document',
    );
    assert.deepEqual(await session.executeAsync(postWith, [first]), { error: NOT_OWN });
    const { value: second } = await session.executeAsync(capture);
    assert.notEqual(second, first);
    assert.deepEqual(await session.executeAsync(postWith, [second]), { value: 'x' });
  });

  it('answers arguments JSON cannot carry, deep nesting and long unknown names with errors of their own', async () => {
    const { value } = await session.executeAsync(`
      const nested = (depth) => { let value = 0; for (let i = 0; i < depth; i++) value = [value]; return value; };
      const answer = (promise) => promise.then((value) => ({ value }), (error) => ({ error: String(error) }));
      const host = window.kivoraHost;
      return {
        surrogate: await answer(host.invoke('write_json', { filename: 'surrogate.json', data: 'a\\ud800' })),
        deep: await answer(host.invoke('read_json', { filename: nested(100) })),
        deeper: await answer(host.invoke('read_json', { filename: nested(100000) })),
        name: await answer(host.invoke('x'.repeat(1 << 20))),
      };`);
    assert.deepEqual(value.surrogate, {
      error: 'invalid args: not valid JSON text (a text with a lone UTF-16 surrogate?)',
    });
    assert.ok(!existsSync(join(app.cacheDir, 'surrogate.json')));
    assert.deepEqual(value.deep, { error: 'invalid args: nested more than 64 levels deep' });
    assert.match(value.deeper.error, /^invalid args: /);
    assert.equal(value.name.error, `unknown command ${'x'.repeat(64)}… (1048576 bytes)`);
  });
});
