// Turns the bridge's one list of names (config/bridge.json) into the host's header, after checking
// that the client's module of name types was made from the same list.
// usage: node generate.mjs <out-dir>
//        node generate.mjs --client      rewrites the client's module of name types
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

import { CLIENT_MODULE, clientModule, hostHeader, readNames } from './bridgeNames.mjs';

const fail = (message) => {
  console.error(message);
  process.exit(1);
};

let names;
try {
  names = readNames();
} catch (error) {
  fail(error.message);
}
if (process.argv[2] === '--client') {
  writeFileSync(CLIENT_MODULE, clientModule(names));
  process.exit(0);
}

const [outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node generate.mjs <out-dir> | --client');
  process.exit(2);
}
if (!existsSync(CLIENT_MODULE) || readFileSync(CLIENT_MODULE, 'utf8') !== clientModule(names)) {
  const clientFile = relative(process.cwd(), CLIENT_MODULE);
  fail(`${clientFile} does not match config/bridge.json: run node scripts/bridge/generate.mjs --client`);
}
mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'bridge_names.h'), hostHeader(names));
