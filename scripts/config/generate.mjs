// Turns a configuration profile into the files the host and the client compile in, after checking
// it against the one list of keys (config/keys.json).
// usage: node generate.mjs <profile.json> <public-key-file or -> <out-dir>
//        node generate.mjs --client      rewrites the client's module of keys
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

import {
  BUILD_KEY_MARKER,
  CLIENT_MODULE,
  clientModule,
  hostHeader,
  profileProblems,
  publicKeyProblem,
  readKeys,
} from './configKeys.mjs';

const fail = (message) => {
  console.error(message);
  process.exit(1);
};

const keys = readKeys();
if (process.argv[2] === '--client') {
  writeFileSync(CLIENT_MODULE, clientModule(keys));
  process.exit(0);
}

const [profilePath, publicKeyPath, outDir] = process.argv.slice(2);
if (!profilePath || !publicKeyPath || !outDir) {
  console.error('usage: node generate.mjs <profile.json> <public-key-file|-> <out-dir> | --client');
  process.exit(2);
}

const clientFile = relative(process.cwd(), CLIENT_MODULE);
if (!existsSync(CLIENT_MODULE) || readFileSync(CLIENT_MODULE, 'utf8') !== clientModule(keys)) {
  fail(`${clientFile} does not match config/keys.json: run node scripts/config/generate.mjs --client`);
}

const config = JSON.parse(readFileSync(profilePath, 'utf8'));
const problems = profileProblems(config, keys);
if (problems.length > 0) fail(`${profilePath}:\n  ${problems.join('\n  ')}`);
if (config.updatePublicKey === BUILD_KEY_MARKER) {
  if (publicKeyPath === '-') fail(`${profilePath} wants a build-time public key but none was given`);
  config.updatePublicKey = readFileSync(publicKeyPath).toString('base64');
  const problem = publicKeyProblem(config.updatePublicKey);
  if (problem) fail(`${publicKeyPath}: ${problem}`);
}

const json = JSON.stringify(config, null, 2);
mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'kivora-config.json'), json + '\n');
writeFileSync(
  join(outDir, 'compiled_config.h'),
  '#pragma once\n#include <string_view>\n\nnamespace kivora {\n' +
    `inline constexpr std::string_view kCompiledConfig = R"KIVORA(${json})KIVORA";\n` +
    '}\n',
);
writeFileSync(join(outDir, 'config_keys.h'), hostHeader(keys));
