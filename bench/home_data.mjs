// The data folder of a signed-in viewer whose home lists are cached, made once per benchmark run
// by signing in through the real window against the stand-in service, and the window areas that
// show the home cards (the probe waits for them).
import { cpSync, existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { keyringSecrets } from '../tests/e2e/lib/keyring.mjs';
import { signInAs } from '../tests/e2e/lib/signIn.mjs';

export const DATA_FOLDER = join('.local', 'share', 'net.kivora.papp');
const CACHE_FILES = ['home_0.json', 'home_1.json', 'home_2.json', 'home_3.json', 'animes.json', 'userinfo.json'];

// The card parts inside the window once the four lists are answered and those drawn (the ones
// near the view) show their cards with their pictures decoded; the
// colour each part has before its content is drawn, and the share of it that content covers.
const HOME_SETTLED = `
  const lists = [...document.querySelectorAll('[data-home-list]')];
  const pictures = [...document.querySelectorAll('[data-home-list] .title-card-picture img')];
  const drawn = lists.filter((list) => !list.querySelector('.drawn-near-view-place'));
  if (lists.length !== 4 || lists.some((list) => list.querySelector('.index-page-block-title [role="progressbar"]')) ||
      drawn.length === 0 || drawn.some((list) => !list.querySelector('.title-card'))) return null;
  if (pictures.some((img) => !img.complete || img.naturalWidth === 0)) return null;
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
  const area = (element, background, fraction) => {
    const r = element.getBoundingClientRect();
    return inside(r) ? [Math.ceil(r.left), Math.ceil(r.top), Math.floor(r.width) - 1, Math.floor(r.height) - 1, background, fraction].join(',') : null;
  };
  return [...document.querySelectorAll('[data-home-list] .title-card')].flatMap((card) => [
    area(card.querySelector('.title-card-picture'), '111111', 0.5),
    area(card.querySelector('.title-card-name'), '000000', 0.02),
  ]).filter(Boolean);`;

// Signs in once, lets the home page cache its lists, and keeps the folder with the session's
// secrets in the private file the host reads when they are not in the keyring.
export async function prepareHomeData(service) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-home-'));
  const app = await launchApp({ config: service.config, home });
  let areas;
  try {
    await signInAs(app.session);
    areas = await app.session.waitFor(() => app.session.execute(HOME_SETTLED), 'the home lists with pictures', 60000);
  } finally {
    await app.close({ keepHome: true });
  }
  const secrets = keyringSecrets(app.dataDir);
  if (!secrets.access) throw new Error('signing in kept no session in the keyring');
  const kept = mkdtempSync(join(tmpdir(), 'kivora-bench-data-'));
  const template = join(kept, 'data');
  cpSync(app.dataDir, template, { recursive: true });
  rmSync(home, { recursive: true, force: true });
  writeFileSync(join(template, 'session.secrets'), JSON.stringify(secrets), { mode: 0o600 });
  const config = join(kept, 'kivora-config.json');
  writeFileSync(config, JSON.stringify(service.config));
  const missing = CACHE_FILES.filter((name) => !existsSync(join(template, 'cache', name)));
  if (missing.length > 0) throw new Error(`the home page cached no ${missing.join(', ')}`);
  return { template, config, areas, remove: () => rmSync(kept, { recursive: true, force: true }) };
}
