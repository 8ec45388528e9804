// An accessibility audit of what the window shows: axe-core (the client's dev dependency) is put
// into the page and run over the whole document.
import { readFileSync } from 'node:fs';

const AXE_SOURCE = readFileSync(new URL('../../../client/node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

// Findings that stay allowed: the contrast of the colours the design fixes.
const ALLOWED = new Set(['color-contrast']);

// Runs the audit and prints every finding under `screen`; answers the critical and serious ones
// that are not allowed, as "rule (impact): targets".
export async function auditScreen(session, screen) {
  await session.execute(`if (!window.axe) { ${AXE_SOURCE}\n }`);
  const answer = await session.executeAsync(
    `const result = await window.axe.run(document, { resultTypes: ['violations'] });
     return result.violations.map((v) => ({
       id: v.id,
       impact: v.impact,
       count: v.nodes.length,
       targets: v.nodes.slice(0, 4).map((node) => node.target.join(' ')),
     }));`,
  );
  if (answer.error) throw new Error(`axe on ${screen}: ${answer.error}`);
  const found = answer.value;
  console.log(
    `axe ${screen}: ${found.length ? found.map((v) => `${v.id} (${v.impact}, ×${v.count})`).join(', ') : 'nothing found'}`,
  );
  return found
    .filter((v) => (v.impact === 'critical' || v.impact === 'serious') && !ALLOWED.has(v.id))
    .map((v) => `${v.id} (${v.impact}): ${v.targets.join(' | ')}`);
}
