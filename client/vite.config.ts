import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The configuration compiled in at build time; the host may hand the page another one at run time.
const configPath =
  process.env.KIVORA_CONFIG_JSON ?? fileURLToPath(new URL('../config/local.json', import.meta.url));
const buildConfig = JSON.parse(readFileSync(configPath, 'utf8'));

export default defineConfig({
  root: fileURLToPath(new URL('./assets', import.meta.url)),
  base: '/',
  plugins: [react()],
  define: { __KIVORA_BUILD_CONFIG__: JSON.stringify(buildConfig) },
  server: { port: 5173, strictPort: true, fs: { allow: ['..'] } },
  build: {
    outDir: process.env.KIVORA_CLIENT_OUT ?? fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    environment: 'happy-dom',
    include: ['app/**/*.test.{ts,tsx}', 'core/**/*.test.{ts,tsx}', 'screens/**/*.test.{ts,tsx}', 'player/**/*.test.{ts,tsx}'],
    setupFiles: ['testing/setup.ts'],
  },
});
