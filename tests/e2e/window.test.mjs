// The window, the bridge and the file store, driven through the real host.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';

describe('host window and bridge', () => {
  let app;
  let session;
  before(async () => {
    app = await launchApp();
    session = app.session;
  });
  after(() => app?.close());

  const isState = async (query, expected) => (await session.invoke(query)).value === expected;

  it('has no decorations and cannot be made smaller than 1024×650', async () => {
    assert.deepEqual(await session.invoke('window.is_decorated'), { value: false });
    assert.deepEqual(await session.invoke('window.title'), { value: 'kivora' });
    await session.setWindowRect({ width: 600, height: 400 });
    const rect = await session.windowRect();
    assert.ok(rect.width >= 1024 && rect.height >= 650, `window shrank to ${rect.width}×${rect.height}`);
  });

  it('maximises, restores, goes full screen and minimises when the page asks', async () => {
    assert.deepEqual(await session.invoke('window.toggle_maximize'), { value: null });
    await session.waitFor(() => isState('window.is_maximized', true), 'maximised');
    await session.invoke('window.unmaximize');
    await session.waitFor(() => isState('window.is_maximized', false), 'restored');
    await session.invoke('window.set_fullscreen', { fullscreen: true });
    await session.waitFor(() => isState('window.is_fullscreen', true), 'full screen');
    await session.invoke('window.set_fullscreen', { fullscreen: false });
    await session.waitFor(() => isState('window.is_fullscreen', false), 'left full screen');
    await session.invoke('window.minimize');
    await session.waitFor(() => isState('window.is_minimized', true), 'minimised');
  });

  it('writes and reads Cyrillic text byte for byte through the page', async () => {
    const text = '{\n  "title": "Ветер над рекой — 第1話"\n}';
    assert.deepEqual(await session.invoke('write_json', { filename: 'test.json', data: text }), { value: null });
    assert.equal(readFileSync(join(app.cacheDir, 'test.json'), 'utf8'), text);
    assert.deepEqual(await session.invoke('read_json', { filename: 'test.json' }), { value: text });
    assert.deepEqual(await session.invoke('read_json', { filename: 'never.json' }), { error: 'Файл не найден' });
  });

  it('refuses bad names, ungranted operations and unknown commands', async () => {
    const cases = [
      ['write_json', { filename: '../escape.json', data: 'x' }, 'Недопустимое имя файла'],
      ['read_json', { filename: '..' }, 'Недопустимое имя файла'],
      ['window.hide', {}, 'operation window.hide not allowed'],
      ['window.show', {}, 'operation window.show not allowed'],
      ['os.hostname', {}, 'operation os.hostname not allowed'],
      ['no_such_command', {}, 'unknown command no_such_command'],
      ['write_json', { filename: 5 }, 'invalid args `filename`: expected a text'],
    ];
    for (const [command, args, error] of cases) {
      assert.deepEqual(await session.invoke(command, args), { error }, command);
    }
    assert.deepEqual(await session.invoke('os.type'), { value: 'linux' });
    assert.equal(await session.execute('return window.kivoraHost.osType'), 'linux');
    assert.deepEqual(await session.invoke('app.version'), { value: '0.5.3' });
  });

  describe('documents of other origins', () => {
    let server;
    let origin;
    before(async () => {
      // A frame that tries the bridge on its own and reports to its parent.
      server = createServer((request, response) => {
        response.setHeader('Content-Type', 'text/html');
        response.end(`<!doctype html><script>
          const report = (result) => parent.postMessage(result, '*');
          const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kivora;
          if (!handler) report({ hasHost: !!window.kivoraHost, reached: false });
          else handler.postMessage({ secret: 'guess', command: 'read_json', args: { filename: 'test.json' } })
            .then((value) => report({ hasHost: !!window.kivoraHost, value }),
                  (error) => report({ hasHost: !!window.kivoraHost, error: String(error && error.message || error) }));
        </script>`);
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      origin = `http://127.0.0.1:${server.address().port}`;
    });
    after(() => server.close());

    it('refuses a request from a frame of another origin', async () => {
      const result = await session.executeAsync(
        `return await new Promise((resolve) => {
           window.addEventListener('message', (event) => resolve(event.data), { once: true });
           const frame = document.createElement('iframe');
           frame.src = args[0] + '/frame';
           document.body.appendChild(frame);
         });`,
        [origin],
      );
      // The frame sees the message handler but not the client's object, and the host refuses it.
      assert.deepEqual(result.value, {
        hasHost: false,
        error: "request refused: not from the application's own document",
      });
    });
  });

  it('forwards the page console to standard error, one line each', async () => {
    await session.execute("console.log('первая\\nвторая', { n: 1 })");
    await session.waitFor(
      () => app.output().includes('[console.log] первая вторая {"n":1}'),
      'the console line',
    );
  });
});
