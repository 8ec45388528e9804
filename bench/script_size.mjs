// The client's JavaScript, gzip-compressed, beside the libraries it is built on. React 19 ships
// its production builds unminified, so every library is minified here the way the client is:
// a production library build by the client's own Vite of a module that re-exports all of it
// (nothing tree-shaken away, its own dependencies bundled in, not the other libraries).
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const GZIP_LEVEL = 9;
const clientDir = resolve('client');

// Each library: the modules a program imports from it.
export const LIBRARIES = {
  'hls.js': ['hls.js'],
  React: ['react', 'react/jsx-runtime'],
  ReactDOM: ['react-dom', 'react-dom/client'],
  'Redux Toolkit': ['@reduxjs/toolkit'],
  'react-redux': ['react-redux'],
};
const ALL_MODULES = Object.values(LIBRARIES).flat();

const gzipBytes = (code) => gzipSync(code, { level: GZIP_LEVEL }).length;

async function loadVite() {
  const manifest = JSON.parse(readFileSync(join(clientDir, 'node_modules', 'vite', 'package.json'), 'utf8'));
  const entry = manifest.exports['.'];
  const file = typeof entry === 'string' ? entry : (entry.import?.default ?? entry.import ?? entry.default);
  return import(pathToFileURL(join(clientDir, 'node_modules', 'vite', file)).href);
}

// The minified code of one library, the other libraries left out as outside imports.
async function minifiedLibrary(vite, modules) {
  const name = 'kivora-bench-library';
  const id = `\0${name}`;
  const code = modules.map((module, i) => `export * as m${i} from '${module}';`).join('\n');
  const output = await vite.build({
    configFile: false,
    root: clientDir,
    logLevel: 'silent',
    mode: 'production',
    define: { 'process.env.NODE_ENV': '"production"' },
    plugins: [
      {
        name: 'library-entry',
        enforce: 'pre',
        resolveId: (source) => (source.endsWith(name) ? id : null),
        load: (source) => (source === id ? code : null),
      },
    ],
    build: {
      write: false,
      minify: true,
      lib: { entry: name, formats: ['es'], fileName: 'library' },
      rollupOptions: { external: (source) => ALL_MODULES.includes(source) && !modules.includes(source) },
    },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((result) => result.output);
  return chunks.filter((chunk) => chunk.type === 'chunk').map((chunk) => chunk.code).join('\n');
}

// The client's own code: the client built again as the build does, the libraries left out.
async function ownCode(vite) {
  const output = await vite.build({
    configFile: join(clientDir, 'vite.config.ts'),
    logLevel: 'silent',
    mode: 'production',
    build: { write: false, rollupOptions: { external: (source) => ALL_MODULES.includes(source) } },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((result) => result.output);
  return chunks.filter((chunk) => chunk.type === 'chunk').map((chunk) => chunk.code).join('\n');
}

// The built client's script files (the host compiles them in) and the libraries, in bytes.
export async function measureScriptSize(clientDist) {
  const assets = join(clientDist, 'assets');
  const files = readdirSync(assets).filter((name) => name.endsWith('.js'));
  if (files.length === 0) throw new Error(`no script in ${assets}`);
  const client = files.reduce(
    (size, name) => {
      const code = readFileSync(join(assets, name));
      return { raw: size.raw + code.length, gzip: size.gzip + gzipBytes(code) };
    },
    { raw: 0, gzip: 0 },
  );
  const vite = await loadVite();
  const libraries = [];
  for (const [name, modules] of Object.entries(LIBRARIES)) {
    const code = await minifiedLibrary(vite, modules);
    libraries.push({ name, raw: Buffer.byteLength(code), gzip: gzipBytes(code) });
  }
  const own = await ownCode(vite);
  return { files, client, libraries, own: { raw: Buffer.byteLength(own), gzip: gzipBytes(own) }, level: GZIP_LEVEL };
}
