// Compiles a folder of files into a C++ source: one table of path, MIME type and bytes.
// usage: node embed-files.mjs <folder> <out.cpp>
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, extname } from 'node:path';

const [root, out] = process.argv.slice(2);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.ico': 'image/x-icon', '.woff2': 'font/woff2', '.woff': 'font/woff',
  '.ttf': 'font/ttf', '.webp': 'image/webp', '.jpg': 'image/jpeg', '.txt': 'text/plain; charset=utf-8',
};

function walk(dir) {
  return readdirSync(dir).sort().flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
}

const files = walk(root);
let source = '#include "resources/embedded_files.h"\n\nnamespace kivora {\nnamespace {\n';
files.forEach((file, i) => {
  const bytes = readFileSync(file);
  const rows = [];
  for (let at = 0; at < bytes.length; at += 24) {
    rows.push(Array.from(bytes.subarray(at, at + 24), (b) => `0x${b.toString(16)}`).join(','));
  }
  source += `const unsigned char file${i}[] = {${rows.join(',\n')}${bytes.length ? '' : '0'}};\n`;
});
source += '}  // namespace\n\nconst std::vector<EmbeddedFile>& embedded_client_files() {\n';
source += '  static const std::vector<EmbeddedFile> files = {\n';
files.forEach((file, i) => {
  const path = '/' + relative(root, file).split('\\').join('/');
  const type = types[extname(file).toLowerCase()] ?? 'application/octet-stream';
  const size = statSync(file).size;
  source += `    {${JSON.stringify(path)}, ${JSON.stringify(type)}, {file${i}, ${size}}},\n`;
});
source += '  };\n  return files;\n}\n\n}  // namespace kivora\n';
writeFileSync(out, source);
