// What the client's page runs under: WebKit's web-process sandbox and the document's
// Content-Security-Policy, which refuses inline scripts, eval and addresses outside the
// configured hosts.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { before, describe, it } from "node:test";

import { signedOutApp } from "./lib/signedInApp.mjs";

// The processes below `root` whose command name starts with `name`, with their status lines.
function processesNamed(root, name) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      names.set(
        Number(entry),
        stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")),
      );
      parents.set(
        Number(entry),
        Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]),
      );
    } catch {
      // ended while the list was read
    }
  }
  const below = (pid) => {
    for (let up = parents.get(pid); up; up = parents.get(up))
      if (up === root) return true;
    return false;
  };
  return [...names]
    .filter(([pid, command]) => command.startsWith(name) && below(pid))
    .map(([pid]) => ({
      pid,
      status: readFileSync(`/proc/${pid}/status`, "utf8"),
    }));
}

const statusField = (status, field) =>
  status.match(new RegExp(`^${field}:\\s*(\\S+)`, "m"))?.[1];

describe("page hardening", () => {
  const journey = signedOutApp();
  let service;
  let app;
  before(() => ({ service, app } = journey));

  it("runs the web process in the sandbox", async () => {
    const [web] = processesNamed(app.session.driver.pid, "WebKitWebProces");
    assert.ok(web, "no web process below the window");
    assert.equal(
      statusField(web.status, "Seccomp"),
      "2",
      "the web process has no seccomp filter",
    );
    assert.equal(statusField(web.status, "NoNewPrivs"), "1");
    assert.doesNotMatch(app.output(), /runs without its sandbox/);
  });

  it("refuses inline scripts, eval and addresses outside the configured hosts", async () => {
    const { value: outcome, error } = await app.session.executeAsync(
      `const violations = [];
       document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
       const inline = document.createElement('script');
       inline.textContent = 'window.__inlineRan = true';
       document.body.append(inline);
       const attempt = (run) => { try { run(); return 'ran'; } catch (error) { return error.name; } };
       const evaluated = attempt(() => eval('1 + 1'));
       const constructed = attempt(() => new Function('return 1')());
       const foreign = await fetch('http://localhost:9/x').then(() => 'answered', (error) => error.name);
       const own = await fetch(args[0]).then((response) => response.status, (error) => error.name);
       await new Promise((resolve) => setTimeout(resolve, 0));
       return { inlineRan: window.__inlineRan === true, evaluated, constructed, foreign, own, violations };`,
      [`${service.config.apiHost}anime/filter?page=1`],
    );
    assert.equal(outcome.inlineRan, false, "an inline script ran");
    assert.equal(outcome.evaluated, "EvalError");
    assert.equal(outcome.constructed, "EvalError");
    assert.equal(outcome.foreign, "TypeError");
    assert.equal(typeof outcome.own, "number", "a configured host was refused");
    for (const directive of ["script-src-elem", "connect-src"]) {
      assert.ok(
        outcome.violations.includes(directive),
        `no ${directive} violation in ${outcome.violations}`,
      );
    }
  });
});
