// Turns a configuration profile into the files the host and the client compile in.
// usage: node generate.mjs <profile.json> <public-key-file or -> <out-dir>
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

const [profilePath, publicKeyPath, outDir] = process.argv.slice(2);
if (!profilePath || !publicKeyPath || !outDir) {
  console.error('usage: node generate.mjs <profile.json> <public-key-file|-> <out-dir>');
  process.exit(2);
}

const config = JSON.parse(readFileSync(profilePath, 'utf8'));
if (config.updatePublicKey === '@BUILD_UPDATE_PUBLIC_KEY@') {
  if (publicKeyPath === '-') {
    console.error(`${profilePath} wants a build-time public key but none was given`);
    process.exit(1);
  }
  config.updatePublicKey = readFileSync(publicKeyPath).toString('base64');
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
