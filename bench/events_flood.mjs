// How long the client's page stalls while the events channel floods it: the longest gap between
// two runs of a 5 ms timer in the page, while the stand-in sends 20 000 messages at once and then
// 2 000 per second for 60 s to the signed-in viewer's channel, against the same timer with no
// messages. The page takes every message as the client does (its receiver logs each one).
// Run: KIVORA_BUILD=build bash scripts/desktop-session.sh node bench/events_flood.mjs
// (KIVORA_FLOOD_SECONDS shortens the steady part).
import { launchSignedIn } from "../tests/e2e/lib/signIn.mjs";
import { startService } from "../tests/e2e/lib/service.mjs";

const BURST = 20000;
const RATE = 2000;
const SECONDS = Number(process.env.KIVORA_FLOOD_SECONDS ?? 60);
const IDLE_MS = 5000;

// Starts the 5 ms timer in the page; `readGap` answers its longest gap since then.
const START_TIMER = `
  clearInterval(window.__floodTimer);
  const probe = { longest: 0, last: performance.now(), runs: 0 };
  window.__floodProbe = probe;
  window.__floodTimer = setInterval(() => {
    const now = performance.now();
    probe.longest = Math.max(probe.longest, now - probe.last);
    probe.last = now;
    probe.runs += 1;
  }, 5);`;
const READ_GAP =
  "return { longest: window.__floodProbe.longest, runs: window.__floodProbe.runs };";

const received = (app) => app.output().split('"key":"flood"').length - 1;

async function measure(app, service, label, flood, expected, limitMs) {
  const before = received(app);
  await app.session.execute(START_TIMER);
  const started = Date.now();
  if (flood) await service.control("POST", "ws/flood", flood);
  // Until every message has reached the page's receiver (or stopped arriving: some were dropped).
  let last = before;
  let quietSince = Date.now();
  while (Date.now() - started < limitMs) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    const now = received(app);
    if (flood && now - before >= expected) break;
    if (now !== last) quietSince = Date.now();
    else if (flood && Date.now() - quietSince > 5000) break;
    last = now;
  }
  const gap = await app.session.execute(READ_GAP);
  const result = {
    label,
    messages: received(app) - before,
    ms: Date.now() - started,
    ...gap,
  };
  console.log(
    `${label.padEnd(28)} longest gap ${gap.longest.toFixed(1)} ms, ${gap.runs} timer runs, ` +
      `${result.messages} messages in ${result.ms} ms`,
  );
  return result;
}

const service = await startService();
let app;
try {
  app = await launchSignedIn(service);
  await app.session.waitFor(
    () => app.output().includes("✅ WebSocket подключен"),
    "the events channel",
    20000,
  );
  const results = [
    await measure(app, service, "no messages", null, 0, IDLE_MS),
    await measure(
      app,
      service,
      `${BURST} at once`,
      { count: BURST },
      BURST,
      120000,
    ),
    await measure(
      app,
      service,
      `${RATE}/s for ${SECONDS} s`,
      { count: RATE * SECONDS, perSecond: RATE },
      RATE * SECONDS,
      SECONDS * 1000 + 60000,
    ),
  ];
  const dropped = app.output().includes("the oldest are dropped");
  console.log(`the host dropped events: ${dropped ? "yes" : "no"}`);
  console.log(JSON.stringify(results));
} finally {
  await app?.close();
  await service.stop();
}
