// A stand-in for the viewer's browser in one test home: the system's default handler of http and
// https addresses there, which only writes down each address it is handed.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { DEMO } from './viewers.mjs';

const DESKTOP_FILE = 'kivora-test-browser.desktop';

export function installFakeBrowser(home) {
  const opened = join(home, 'browser-opened.txt');
  const program = join(home, 'test-browser.sh');
  writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(program, 0o755);

  const applications = join(home, '.local', 'share', 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, DESKTOP_FILE),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${program} %u\nNoDisplay=true\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n',
  );
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(home, '.config', 'mimeapps.list'),
    `[Default Applications]\nx-scheme-handler/http=${DESKTOP_FILE}\nx-scheme-handler/https=${DESKTOP_FILE}\n`,
  );

  return {
    // The addresses handed to the browser so far, in order.
    opened: () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []),
  };
}

// What the viewer does in the browser on the site's sign-in page: loads it, sends the form, and
// is sent back to the application with a link; gives that link.
export async function signInOnSite(address, { username, password } = DEMO) {
  const page = await fetch(address);
  if (!(await page.text()).includes('<form')) throw new Error(`${address} shows no sign-in form`);
  const answer = await fetch(address, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ username, password }),
    redirect: 'manual',
  });
  const link = answer.headers.get('location') ?? '';
  if (!link.startsWith('zelt://auth?')) throw new Error(`the site answered ${answer.status} without an app link`);
  return link;
}
