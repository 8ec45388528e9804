// The bridge's one list of names and the client module made from it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { CLIENT_MODULE, clientModule, hostHeader, listProblems, readNames } from './bridgeNames.mjs';

const generate = fileURLToPath(new URL('./generate.mjs', import.meta.url));

describe('the list', () => {
  it('names every mistake of a list', () => {
    const cases = [
      [{ commands: [{ name: 'read_json' }, { name: 'read_json' }] }, ['"read_json" is listed twice']],
      [{ commands: [{ name: 'Read-Json' }] }, ['command "Read-Json" is not a snake-case name']],
      [
        { operations: [{ service: 'window', granted: ['os.arch', 'window'], refused: ['window.a.b'] }] },
        [
          'operation "os.arch" is not named "window.<operation>"',
          'operation "window" is not named "window.<operation>"',
          'operation "window.a.b" is not named "window.<operation>"',
        ],
      ],
      [
        { operations: [{ service: 'window', granted: ['window.close'], refused: ['window.close'] }] },
        ['"window.close" is listed twice'],
      ],
      [
        { events: [{ name: 'Window State', sentBy: 'host' }, { name: 'deep-link', sentBy: 'frame' }] },
        ['event "Window State" is not a lower-case name', 'event "deep-link" is sent by "frame", not by host or page'],
      ],
      [{ commands: [{ name: 'mpris' }], events: [{ name: 'mpris', sentBy: 'page' }] }, ['"mpris" is listed twice']],
    ];
    for (const [list, problems] of cases) assert.deepEqual(listProblems(list), problems, JSON.stringify(list));
  });

  it('the checked-in list has no mistakes and grants what the client calls', () => {
    const names = readNames();
    assert.ok(names.commands.includes('read_json'));
    assert.ok(names.granted.includes('window.minimize'));
    assert.ok(names.refused.includes('window.hide'));
    assert.deepEqual(names.pageEvents, ['deep-link']);
    const header = hostHeader(names);
    assert.match(header, /Operation\{"window\.hide", false\}/);
    assert.match(header, /Operation\{"window\.minimize", true\}/);
    assert.doesNotMatch(header.split('kHostEvents')[1], /"deep-link"/, 'the host never sends the page its own event');
  });
});

describe('the build', () => {
  const generateWith = (module) => {
    const out = mkdtempSync(join(tmpdir(), 'kivora-bridge-'));
    try {
      writeFileSync(join(out, 'bridgeNames.ts'), module);
      const env = { ...process.env, KIVORA_BRIDGE_CLIENT_MODULE: join(out, 'bridgeNames.ts') };
      const run = spawnSync(process.execPath, [generate, join(out, 'generated')], { encoding: 'utf8', env });
      return { ...run, header: run.status === 0 && readFileSync(join(out, 'generated', 'bridge_names.h'), 'utf8') };
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  };

  it('refuses a client module made from another list, and takes the one made from this list', () => {
    const module = readFileSync(CLIENT_MODULE, 'utf8');
    assert.equal(module, clientModule(readNames()), 'the checked-in module is made from the list');

    const refused = generateWith(module.replace("| 'read_json'", "| 'read_json'\n  | 'read_everything'"));
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /does not match config\/bridge\.json/);

    const made = generateWith(module);
    assert.equal(made.status, 0, made.stderr);
    assert.equal(made.header, hostHeader(readNames()));
  });
});
