// The one list of configuration keys, the profiles against it, and the update key's form.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { CLIENT_MODULE, clientModule, hostHeader, profileProblems, publicKeyProblem, readKeys } from './configKeys.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const profile = (name) => JSON.parse(readFileSync(join(root, 'config', `${name}.json`), 'utf8'));
const keys = readKeys();
const base64 = (text) => Buffer.from(text).toString('base64');

// A fresh key pair made by minisign, as the build makes the local one.
function madePublicKeyFile() {
  const folder = mkdtempSync(join(tmpdir(), 'kivora-key-'));
  try {
    execFileSync('minisign', ['-G', '-W', '-p', join(folder, 'k.pub'), '-s', join(folder, 'k.key')], { stdio: 'ignore' });
    return readFileSync(join(folder, 'k.pub'), 'latin1');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('update public key', () => {
  const file = madePublicKeyFile();
  const [comment, keyLine] = file.split('\n');

  // minisign writes the id without leading zeros: here 0x0807060504030201
  const keyLineOf = (id) => Buffer.concat([Buffer.from('Ed'), Buffer.from(id, 'hex'), Buffer.alloc(32, 7)]).toString('base64');
  const shortIdFile = `untrusted comment: minisign public key 807060504030201\n${keyLineOf('0102030405060708')}\n`;

  it('accepts the Base64 text of a whole minisign public-key file: made ones, the build one, the release one', () => {
    const accepted = [base64(file), base64(shortIdFile), profile('release').updatePublicKey];
    if (process.env.KIVORA_BUILD_PUBLIC_KEY) accepted.push(readFileSync(process.env.KIVORA_BUILD_PUBLIC_KEY).toString('base64'));
    for (const key of accepted) assert.equal(publicKeyProblem(key), undefined, key);
    assert.equal(profile('release').updatePublicKey.length, 152);
  });

  const otherKey = madePublicKeyFile().split('\n')[1];
  for (const [name, key] of [
    ['the bare key line', keyLine],
    ['the file itself, not its Base64 text', file],
    ['the file without its comment', base64(`${keyLine}\n`)],
    ['the file without its closing line break', base64(file.trimEnd())],
    ['a comment naming another key', base64(`${comment}\n${otherKey}\n`)],
    ['a signature-file comment', base64(`untrusted comment: signature from minisign secret key\n${keyLine}\n`)],
    ['Base64 broken over lines', base64(file).replace(/(.{76})/, '$1\n')],
    ['a key line that is not Ed25519', base64(`${comment}\n${Buffer.from(`Xx${'A'.repeat(40)}`).toString('base64')}\n`)],
    ['nothing', ''],
  ]) {
    it(`refuses ${name}`, () => assert.ok(publicKeyProblem(key)));
  }
});

describe('configuration keys', () => {
  it('both profiles hold exactly the listed keys in the right form', () => {
    assert.deepEqual(profileProblems(profile('local'), keys), []);
    assert.deepEqual(profileProblems(profile('release'), keys), []);
  });

  it('names a key missing from a profile and a key not in the list', () => {
    const { siteHost, ...rest } = profile('release');
    assert.ok(siteHost);
    assert.deepEqual(profileProblems({ ...rest, sitehost: 'https://kivora.net' }, keys), [
      'siteHost is missing or not a text',
      'sitehost is not a configuration key (config/keys.json)',
    ]);
  });

  it('the client module and the host header are made from the list', () => {
    assert.equal(readFileSync(CLIENT_MODULE, 'utf8'), clientModule(keys));
    const header = hostHeader(keys);
    for (const { key } of keys) assert.match(clientModule(keys), new RegExp(`^  ${key}: string;$`, 'm'));
    for (const { key } of keys) assert.match(header, new RegExp(`= "${key}";`));
    assert.match(header, new RegExp(`std::array<std::string_view, ${keys.length}> kAll`));
  });

  it('the generator refuses a profile whose update key is a bare key line, and makes nothing', () => {
    const folder = mkdtempSync(join(tmpdir(), 'kivora-config-'));
    try {
      const bad = { ...profile('release'), updatePublicKey: 'RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3' };
      writeFileSync(join(folder, 'bad.json'), JSON.stringify(bad));
      const run = spawnSync(process.execPath, [join(root, 'scripts/config/generate.mjs'), join(folder, 'bad.json'), '-', join(folder, 'out')], {
        cwd: root,
        encoding: 'utf8',
      });
      assert.equal(run.status, 1);
      assert.match(run.stderr, /updatePublicKey: it is not the Base64 text of a minisign public-key file/);
      assert.throws(() => readFileSync(join(folder, 'out', 'kivora-config.json')));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
