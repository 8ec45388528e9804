// A small W3C WebDriver client for WebKitWebDriver driving the real host window.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';

import { hangReport } from './hangReport.mjs';
import { mouse } from './pointer.mjs';
import { freePort } from './ports.mjs';
import { alive, processesUnder } from './processes.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {}

// How long one command may take before it counts as unanswered: longer than any script or wait a
// journey asks for, far shorter than the HTTP client's own five minutes, whose bare "fetch failed"
// names neither the command nor the window.
const COMMAND_TIMEOUT_MS = 90000;

const KEEP_PAINTING = `
  const pixel = document.createElement('div');
  pixel.id = 'webdriver-keep-painting';
  pixel.setAttribute('aria-hidden', 'true');
  pixel.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
  document.documentElement.append(pixel);
  pixel.animate([{ backgroundColor: 'rgba(0,0,0,0)' }, { backgroundColor: 'rgba(0,0,0,0.02)' }], { duration: 100, iterations: Infinity });`;
const STOP_PAINTING = `document.getElementById('webdriver-keep-painting')?.remove();`;

export class Session {
  constructor(base, id, driver) {
    this.base = base;
    this.id = id;
    this.driver = driver;
  }

  async command(method, path, body) {
    let answer;
    let response;
    try {
      response = await fetch(`${this.base}/session/${this.id}${path}`, {
        method,
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
      });
      answer = await response.json();
    } catch (error) {
      const report = this.driver.running() ? `\n${hangReport(this.driver.pid)}` : '';
      throw new WebDriverError(`${method} ${path} got no answer: ${error.message} (driver: ${this.driver.state()})${report}`);
    }
    if (!response.ok) throw new WebDriverError(`${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }
  url() {
    return this.command('GET', '/url');
  }

  // Runs a function body in the page; `arguments` holds args.
  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Runs an async function body; its resolved value (or {error}) comes back.
  executeAsync(body, args = []) {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ value }), (error) => done({ error: typeof error === 'string' ? error : String(error && error.message || error) }));`;
    return this.command('POST', '/execute/async', { script, args });
  }

  // The page's own bridge: resolves with {value} or {error}.
  invoke(command, args = {}) {
    return this.executeAsync('return await window.kivoraHost.invoke(args[0], args[1]);', [command, args]);
  }

  async find(selector) {
    const element = await this.command('POST', '/element', { using: 'css selector', value: selector });
    return element[ELEMENT];
  }
  async findAll(selector) {
    const elements = await this.command('POST', '/elements', { using: 'css selector', value: selector });
    return elements.map((element) => element[ELEMENT]);
  }
  click(element) {
    return this.command('POST', `/element/${element}/click`, {});
  }
  // Moves the pointer over the element's centre, as a viewer does before clicking.
  hover(element) {
    return mouse(this, { type: 'pointerMove', duration: 0, origin: { [ELEMENT]: element }, x: 0, y: 0 });
  }
  type(element, text) {
    return this.command('POST', `/element/${element}/value`, { text });
  }
  clear(element) {
    return this.command('POST', `/element/${element}/clear`, {});
  }
  text(element) {
    return this.command('GET', `/element/${element}/text`);
  }
  windowRect() {
    return this.command('GET', '/window/rect');
  }
  setWindowRect(rect) {
    return this.command('POST', '/window/rect', rect);
  }
  // WebKit takes the picture at the page's next paint; drawn without compositing, as most journeys
  // draw, a page where nothing moves never paints again and the command never answers. A pixel
  // whose (all but invisible) colour keeps changing makes the page paint until the picture is taken.
  async screenshot() {
    await this.execute(KEEP_PAINTING);
    try {
      return await this.command('GET', '/screenshot');
    } finally {
      await this.execute(STOP_PAINTING);
    }
  }

  // Polls `probe` until it returns a truthy value.
  async waitFor(probe, what, timeout = 10000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      try {
        last = await probe();
        if (last) return last;
      } catch (error) {
        last = error;
      }
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${what} (last: ${last})`);
  }

  async waitForSelector(selector, timeout) {
    return this.waitFor(async () => (await this.findAll(selector))[0], `element ${selector}`, timeout);
  }

  // Ends the session and returns once the window's processes (the host and WebKit's own) are gone,
  // so that nothing writes into the window's home while a journey removes it.
  async close() {
    const processes = processesUnder(this.driver.pid);
    try {
      await fetch(`${this.base}/session/${this.id}`, { method: 'DELETE' });
    } finally {
      await this.driver.stop();
    }
    await this.waitFor(() => processes.every((pid) => !alive(pid)), 'the window processes to end', 20000);
  }
}

// Starts WebKitWebDriver with extra arguments and opens a session with the given capabilities.
export async function openSession({ driverArgs = [], env = {}, capabilities, describe }) {
  const port = await freePort();
  const output = [];
  const child = spawn('WebKitWebDriver', [`--port=${port}`, ...driverArgs], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout.on('data', (chunk) => output.push(chunk.toString()));
  child.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const driver = {
    pid: child.pid,
    output: () => output.join(''),
    running: () => child.exitCode === null && child.signalCode === null,
    state: () => (driver.running() ? 'running' : `exited with ${child.exitCode ?? child.signalCode}`),
    stop: async () => {
      if (driver.running()) {
        child.kill('SIGTERM');
        await once(child, 'exit');
      }
    },
  };
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 15000;
  for (;;) {
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) break;
    } catch {
      if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start');
    }
    await sleep(50);
  }
  let response;
  let answer;
  try {
    response = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: capabilities } }),
      signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
    });
    answer = await response.json();
  } catch (error) {
    // A driver left running would keep the test's process alive after it failed.
    await driver.stop();
    throw new WebDriverError(`${describe} got no answer: ${error.message}\n${driver.output()}`);
  }
  if (!response.ok) {
    await driver.stop();
    throw new WebDriverError(`${describe}: ${JSON.stringify(answer.value)}\n${driver.output()}`);
  }
  return new Session(base, answer.value.sessionId, driver);
}

// Starts WebKitWebDriver and a session on the host binary with the given environment.
export const startSession = ({ binary, env, args = ['--automation'] }) =>
  openSession({
    env,
    capabilities: { 'webkitgtk:browserOptions': { binary, args } },
    describe: 'new session',
  });
