// Bridge round trips measured inside the client's page: the real host under WebDriver, calls of
// `app.version` (a cheap stock operation) one after another.
import { setTimeout as sleep } from 'node:timers/promises';

import { launchApp } from '../tests/e2e/lib/app.mjs';
import { pageRoundTrips } from './page_round_trips.mjs';

const COMMAND = 'app.version';
const WARM_UP = 100;
// Lets the page finish its start-up work (first render, fonts) before timing.
const SETTLE_MS = 2000;

export async function measureBridge(count) {
  const app = await launchApp();
  try {
    await sleep(SETTLE_MS);
    const answer = await app.session.executeAsync(
      `return await (${pageRoundTrips.toString()})(...args);`,
      [COMMAND, count, WARM_UP],
    );
    if (answer.error) throw new Error(`the page could not time the bridge: ${answer.error}`);
    return { command: COMMAND, ...answer.value };
  } finally {
    await app.close();
  }
}
