// The configuration keys, listed once in config/keys.json, and what is made from them: the host's
// header of key names, the client's typed module, and the checks every profile must pass.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const KEYS_FILE = fileURLToPath(new URL('../../config/keys.json', import.meta.url));
export const CLIENT_MODULE = fileURLToPath(new URL('../../client/core/config/configKeys.ts', import.meta.url));
// A profile's stand-in for the key made in build/keys at configure time.
export const BUILD_KEY_MARKER = '@BUILD_UPDATE_PUBLIC_KEY@';

export function readKeys(path = KEYS_FILE) {
  const keys = JSON.parse(readFileSync(path, 'utf8'));
  for (const { key } of keys) {
    if (!/^[a-z][A-Za-z0-9]*$/.test(key)) throw new Error(`${path}: "${key}" is not a camel-case name`);
  }
  return keys;
}

const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;
const KEY_FILE_LINES = /^untrusted comment: minisign public key ([0-9A-F]{1,16})\n([A-Za-z0-9+/]{56})\n$/;

// Why a text is not the Base64 text of a whole minisign public-key file (the comment line naming
// the key id, then the Ed25519 key line: 152 characters, or a few less when the id has leading
// zeros), or undefined when it is.
export function publicKeyProblem(text) {
  if (typeof text !== 'string' || !BASE64.test(text)) return 'it is not Base64 text';
  const file = Buffer.from(text, 'base64');
  if (file.toString('base64') !== text) return 'it is not Base64 text';
  const lines = KEY_FILE_LINES.exec(file.toString('latin1'));
  if (!lines) return 'it is not the Base64 text of a minisign public-key file (a bare key line?)';
  const key = Buffer.from(lines[2], 'base64');
  if (key.length !== 42 || key.toString('latin1', 0, 2) !== 'Ed') return 'its key line is not an Ed25519 minisign key';
  // minisign names the key id in hexadecimal, without leading zeros
  const keyId = key.readBigUInt64LE(2);
  if (keyId !== BigInt(`0x${lines[1]}`)) {
    return `its comment names key ${lines[1]} but the key is ${keyId.toString(16).toUpperCase()}`;
  }
  return undefined;
}

// The problems of a profile: a key missing, a key not in the list, a value of the wrong form.
export function profileProblems(profile, keys) {
  const known = new Set(keys.map(({ key }) => key));
  const problems = [];
  for (const { key, form } of keys) {
    const value = profile[key];
    if (typeof value !== 'string' || value === '') problems.push(`${key} is missing or not a text`);
    else if (form === 'minisign-public-key-file' && value !== BUILD_KEY_MARKER) {
      const problem = publicKeyProblem(value);
      if (problem) problems.push(`${key}: ${problem}`);
    }
  }
  for (const key of Object.keys(profile)) {
    if (!known.has(key)) problems.push(`${key} is not a configuration key (config/keys.json)`);
  }
  return problems;
}

const pascal = (key) => key[0].toUpperCase() + key.slice(1);

export function hostHeader(keys) {
  return [
    '// Made from config/keys.json by scripts/config/generate.mjs.',
    '#pragma once',
    '#include <array>',
    '#include <string_view>',
    '',
    'namespace kivora::config_key {',
    '',
    ...keys.map(({ key, about }) => `// ${about}\ninline constexpr std::string_view k${pascal(key)} = "${key}";`),
    '',
    `inline constexpr std::array<std::string_view, ${keys.length}> kAll = {`,
    ...keys.map(({ key }) => `    k${pascal(key)},`),
    '};',
    '',
    '}  // namespace kivora::config_key',
    '',
  ].join('\n');
}

export function clientModule(keys) {
  return [
    '// Made from config/keys.json by scripts/config/generate.mjs (run it with --client after',
    '// changing the keys); the build refuses a module that differs from the list.',
    '',
    'export interface AppConfig {',
    ...keys.map(({ key, about }) => `  // ${about}\n  ${key}: string;`),
    '}',
    '',
  ].join('\n');
}
