/// <reference types="node" />
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { describe, expect, it } from 'vitest';

// The icon font is cut down to the names in assets/fonts/icons.txt; an icon named anywhere else
// would show as its name in letters. Icons are named as <Icon name="…">, as string literals in
// <Icon name={…}>, and as `icon` values handed to a component that draws an <Icon>.
const client = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const ICON_NAMES = [/<Icon\s+name="([a-z0-9_]+)"/g, /\bicon(?::\s*|=)["']([a-z0-9_]+)["']/g];
const ICON_EXPRESSION = /<Icon\s+name=\{([^}]*)\}/g;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory())
      return entry.name === 'node_modules' || entry.name === 'dist' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

function namedIcons(source: string): string[] {
  const names = ICON_NAMES.flatMap((pattern) =>
    [...source.matchAll(pattern)].map((match) => match[1]),
  );
  for (const [, expression] of source.matchAll(ICON_EXPRESSION)) {
    names.push(...[...expression.matchAll(/'([a-z0-9_]+)'/g)].map((match) => match[1]));
  }
  return names;
}

describe('the icon font', () => {
  const kept = new Set(
    readFileSync(join(client, 'assets', 'fonts', 'icons.txt'), 'utf8')
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line && !line.startsWith('#')),
  );

  it('finds the icons named in each way the sources name them', () => {
    expect(
      namedIcons(`<Icon name="home" /> <Icon name={paused ? 'play_arrow' : 'pause'} />
        { label: 'Поиск', icon: 'search' } <Entry icon="open_in_new" text="x" />`),
    ).toEqual(['home', 'search', 'open_in_new', 'play_arrow', 'pause']);
  });

  it('keeps every icon the client names', () => {
    const named = new Set(
      ['app', 'core', 'screens', 'player'].flatMap((folder) =>
        sourceFiles(join(client, folder)).flatMap((file) => namedIcons(readFileSync(file, 'utf8'))),
      ),
    );
    expect(named.size).toBeGreaterThan(20);
    expect([...named].filter((name) => !kept.has(name))).toEqual([]);
  });
});
