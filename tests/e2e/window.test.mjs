// The window, the bridge and the file store, driven through the real host.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';

// A frame that tries the bridge on its own and reports to its parent. Its origin is one of the
// configured hosts (the picture proxy's), so the page's content policy lets it load and the host's
// own check is what refuses it.
const frameServer = createServer((request, response) => {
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

describe('host window and bridge', () => {
  let app;
  let session;
  let frameOrigin;
  before(async () => {
    await new Promise((resolve) => frameServer.listen(0, '127.0.0.1', resolve));
    frameOrigin = `http://127.0.0.1:${frameServer.address().port}`;
    const config = JSON.parse(readFileSync(new URL('../../config/local.json', import.meta.url), 'utf8'));
    app = await launchApp({ config: { ...config, imageProxy: `${frameOrigin}/proxy/` } });
    session = app.session;
  });
  after(() => {
    frameServer.close();
    return app?.close();
  });

  const isState = async (query, expected) => (await session.invoke(query)).value === expected;

  it('has no decorations and cannot be made smaller than 1024×650', async () => {
    assert.deepEqual(await session.invoke('window.is_decorated'), { value: false });
    assert.deepEqual(await session.invoke('window.title'), { value: 'kivora' });
    await session.setWindowRect({ width: 600, height: 400 });
    const rect = await session.windowRect();
    assert.ok(rect.width >= 1024 && rect.height >= 650, `window shrank to ${rect.width}×${rect.height}`);
  });

  it('grows when its bottom-right corner is dragged, through the window manager', async () => {
    const start = await session.windowRect();
    // A real pointer on the display: press 2 px inside the corner, drag outwards, release.
    const xdotool = (...args) => execFileSync('xdotool', args.map(String));
    const corner = { x: start.x + start.width - 2, y: start.y + start.height - 2 };
    xdotool('mousemove', corner.x, corner.y);
    xdotool('mousedown', 1);
    // The pointer keeps moving near its target until the window manager's resize follows it.
    let nudge = 0;
    const grown = await session.waitFor(async () => {
      nudge = 1 - nudge;
      xdotool('mousemove', corner.x + 150 + nudge, corner.y + 100 + nudge);
      const rect = await session.windowRect();
      return rect.width > start.width + 100 && rect.height > start.height + 60 && rect;
    }, 'the window grown by the drag');
    xdotool('mouseup', 1);
    assert.deepEqual([grown.x, grown.y], [start.x, start.y], 'the top-left corner stays');
  });

  it('maximises and restores on a double click of the title bar, through the window manager', async () => {
    const xdotool = (...args) => execFileSync('xdotool', args.map(String));
    const doubleClickBar = async () => {
      const rect = await session.windowRect();
      xdotool('mousemove', rect.x + Math.round(rect.width / 2), rect.y + 14);
      xdotool('click', '--repeat', 2, '--delay', 120, 1);
    };
    await doubleClickBar();
    await session.waitFor(() => isState('window.is_maximized', true), 'maximised by the double click');
    await doubleClickBar();
    await session.waitFor(() => isState('window.is_maximized', false), 'restored by the double click');
  });

  it('maximises, restores, goes full screen and minimises when the page asks', async () => {
    const maximizeLabel = () =>
      session.execute('return document.querySelector(".title-bar-right button:nth-child(2)").getAttribute("aria-label")');
    assert.equal(await maximizeLabel(), 'Развернуть');
    assert.deepEqual(await session.invoke('window.toggle_maximize'), { value: null });
    await session.waitFor(() => isState('window.is_maximized', true), 'maximised');
    await session.waitFor(async () => (await maximizeLabel()) === 'Восстановить', 'the button that restores');
    await session.invoke('window.unmaximize');
    await session.waitFor(() => isState('window.is_maximized', false), 'restored');
    await session.waitFor(async () => (await maximizeLabel()) === 'Развернуть', 'the button that maximises');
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
    it('refuses a request from a frame of another origin', async () => {
      const result = await session.executeAsync(
        `return await new Promise((resolve) => {
           window.addEventListener('message', (event) => resolve(event.data), { once: true });
           const frame = document.createElement('iframe');
           frame.src = args[0] + '/frame';
           document.body.appendChild(frame);
         });`,
        [frameOrigin],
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

  it("starts WebKit's processes with two malloc arenas at most, unless the viewer chose a number", () => {
    const environ = (pid) => readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
    const ofTheApp = (pid) => {
      try {
        const name = readFileSync(`/proc/${pid}/comm`, 'utf8');
        return /^WebKit(WebProces|NetworkPr)/.test(name) && environ(pid).includes(`HOME=${app.home}`);
      } catch {
        return false;
      }
    };
    const webkit = readdirSync('/proc').filter((pid) => /^\d+$/.test(pid) && ofTheApp(pid));
    assert.ok(webkit.length > 0, 'no web or network process of the app found');
    const expected = `MALLOC_ARENA_MAX=${process.env.MALLOC_ARENA_MAX || 2}`;
    for (const pid of webkit) assert.ok(environ(pid).includes(expected), `process ${pid} lacks ${expected}`);
  });
});

describe('compiled shaders', () => {
  // With accelerated compositing, as viewers run it: the web process draws with GL, and Mesa
  // keeps what it compiled in the folder the host opened to the sandbox.
  it('are kept in the cache folder for the next start', async () => {
    const app = await launchApp({ env: { WEBKIT_DISABLE_COMPOSITING_MODE: undefined } });
    const shaders = join(app.home, '.cache', 'net.kivora.papp', 'shaders');
    const kept = () => readdirSync(shaders, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile());
    try {
      await app.session.waitFor(() => kept().length > 0, 'a shader in the cache folder', 30000);
    } finally {
      await app.close();
    }
  });
});

describe('remembered window geometry', () => {
  let home;
  before(() => {
    home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
  });
  after(() => rmSync(home, { recursive: true, force: true }));

  const geometryFile = () => join(home, '.local', 'share', 'net.kivora.papp', 'window-geometry.json');
  const sizeOf = ({ width, height }) => ({ width, height });

  it('opens with the size and maximised state it was closed with', async () => {
    const first = await launchApp({ home });
    await first.session.setWindowRect({ width: 1200, height: 760 });
    await first.session.waitFor(
      async () => (await first.session.windowRect()).width === 1200,
      'the window at 1200 px',
    );
    await first.close();
    assert.deepEqual(sizeOf(JSON.parse(readFileSync(geometryFile(), 'utf8'))), { width: 1200, height: 760 });

    const second = await first.reopen();
    assert.deepEqual(sizeOf(await second.session.windowRect()), { width: 1200, height: 760 });
    await second.session.invoke('window.toggle_maximize');
    await second.session.waitFor(
      async () => (await second.session.invoke('window.is_maximized')).value === true,
      'maximised',
    );
    await second.close();

    // Maximised again, over the size it had before it was maximised.
    const third = await second.reopen();
    await third.session.waitFor(
      async () => (await third.session.invoke('window.is_maximized')).value === true,
      'opened maximised',
    );
    await third.session.invoke('window.unmaximize');
    await third.session.waitFor(
      async () => (await third.session.windowRect()).width === 1200,
      'restored to 1200 px',
    );
    await third.close();
  });

  it('ignores a saved size below the minimum', async () => {
    writeFileSync(geometryFile(), JSON.stringify({ x: 10, y: 10, width: 300, height: 200, maximized: false }));
    const app = await launchApp({ home });
    try {
      assert.deepEqual(sizeOf(await app.session.windowRect()), { width: 1024, height: 650 });
    } finally {
      await app.close();
    }
  });
});
