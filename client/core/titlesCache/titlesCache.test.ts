import { describe, expect, it } from 'vitest';

import { readTitleRecord } from '../records/titleRecord';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { findCachedTitle, mergeCachedTitles, storeCachedTitle } from './titlesCache';

const title = (id: number, name = `t${id}`) => readTitleRecord({ id, titles: { russian: name } });
const cachedIds = () => (host.readFile('animes.json') as { id: number }[]).map((t) => t.id);

// Early writes are slower, so interleaved read-modify-write sequences would lose records.
const host = fakeHostForEachTest({ writeDelay: (call) => Math.max(0, 20 - call * 5) });
quietConsole();

describe('titles cache', () => {
  it('loses no record when merges run concurrently', async () => {
    await Promise.all([
      mergeCachedTitles([title(1), title(2)]),
      mergeCachedTitles([title(3)]),
      mergeCachedTitles([title(2), title(4)]),
      mergeCachedTitles([title(5), title(6)]),
      storeCachedTitle(title(7)),
    ]);
    expect(cachedIds()).toEqual([5, 6, 4, 3, 1, 2, 7]);
  });

  it('puts new records first in the order given and leaves cached ones as they are', async () => {
    host.files.set('animes.json', JSON.stringify([title(1, 'old'), title(2)]));
    await mergeCachedTitles([title(3), title(1, 'new'), title(4)]);
    expect(host.readFile('animes.json')).toEqual([title(3), title(4), title(1, 'old'), title(2)]);
    await mergeCachedTitles([title(2)]);
    expect(cachedIds()).toEqual([3, 4, 1, 2]);
  });

  it('moves a stored title to the end with its new content, and finds it', async () => {
    host.files.set('animes.json', JSON.stringify([title(1, 'old'), title(2)]));
    const stored = storeCachedTitle(title(1, 'new'));
    const found = findCachedTitle(1);
    await stored;
    expect(await found).toEqual(title(1, 'new'));
    expect(cachedIds()).toEqual([2, 1]);
    expect(await findCachedTitle(99)).toBeUndefined();
  });

  it('keeps the file exactly as the whole list would be written, and leaves it alone when nothing is new', async () => {
    const writes = () => host.writes();
    host.files.set('animes.json', JSON.stringify([title(1), title(2)], null, 2));
    for (const [merged, expected] of [
      [[title(3)], [3, 1, 2]],
      [
        [title(4), title(5)],
        [4, 5, 3, 1, 2],
      ],
      [
        [title(6), title(4)],
        [6, 4, 5, 3, 1, 2],
      ],
    ] as const) {
      await mergeCachedTitles([...merged]);
      expect(host.files.get('animes.json')).toBe(
        JSON.stringify(
          expected.map((id) => title(id)),
          null,
          2,
        ),
      );
    }
    const before = writes();
    await mergeCachedTitles([title(1), title(6)]);
    expect(writes()).toBe(before);
    await storeCachedTitle(title(3, 'new'));
    await mergeCachedTitles([title(7)]);
    expect(cachedIds()).toEqual([7, 6, 4, 5, 1, 2, 3]);
    expect(host.files.get('animes.json')).toBe(
      JSON.stringify(host.readFile('animes.json'), null, 2),
    );
  });

  it('sends only the new records once it knows the ids, and learns them once', async () => {
    host.files.set('animes.json', JSON.stringify([title(1), title(2)], null, 2));
    await mergeCachedTitles([title(3)]);
    const sent = host.commands.length;
    await mergeCachedTitles([title(1), title(4), title(5)]);
    await storeCachedTitle(title(2, 'new'));
    await mergeCachedTitles([title(2), title(6)]);
    await mergeCachedTitles([title(6)]);
    const later = host.commands.slice(sent);
    expect(later.map((call) => call.command)).toEqual([
      'json_list_prepend',
      'json_list_put_last',
      'json_list_prepend',
      'json_list_prepend',
    ]);
    expect(later.map((call) => call.args.records)).toEqual([
      JSON.stringify([title(4), title(5)], null, 2),
      JSON.stringify([title(2, 'new')], null, 2),
      JSON.stringify([title(6)], null, 2),
      '[]',
    ]);
    expect(cachedIds()).toEqual([6, 4, 5, 3, 1, 2]);
    expect(await findCachedTitle(2)).toEqual(title(2, 'new'));
    expect(host.commands.some((call) => call.command === 'read_json')).toBe(false);
  });

  it('reads the list again once the file is no longer the one it wrote', async () => {
    await mergeCachedTitles([title(1), title(2)]);
    for (const [outside, merged, expected] of [
      [
        [title(9), title(2)],
        [title(1), title(2)],
        [1, 9, 2],
      ],
      [[title(8)], [title(1)], [1, 8]],
    ] as const) {
      host.files.set('animes.json', JSON.stringify(outside, null, 2));
      await mergeCachedTitles([...merged]);
      expect(cachedIds()).toEqual(expected);
    }
    host.files.set('animes.json', JSON.stringify([title(5), title(6)]));
    await mergeCachedTitles([title(7)]);
    expect(host.files.get('animes.json')).toBe(
      JSON.stringify([title(7), title(5), title(6)], null, 2),
    );
    // A title stored over a file changed meanwhile does not make its ids known.
    await mergeCachedTitles([title(3)]);
    host.files.set('animes.json', JSON.stringify([title(9)], null, 2));
    await storeCachedTitle(title(4));
    await mergeCachedTitles([title(3), title(7)]);
    expect(cachedIds()).toEqual([3, 7, 9, 4]);
  });

  it('treats a missing or corrupt file as empty and ignores none', async () => {
    host.files.set('animes.json', '{corrupt');
    await mergeCachedTitles(null);
    await storeCachedTitle(undefined);
    expect(host.files.get('animes.json')).toBe('{corrupt');
    await mergeCachedTitles([title(8)]);
    expect(cachedIds()).toEqual([8]);
  });

  // Ids match only as the same JSON value, whichever way the file is worked on: record by record
  // (the written form) or read and written whole (any other form).
  it.each([
    ['record by record', (list: unknown[]) => JSON.stringify(list, null, 2)],
    ['whole', (list: unknown[]) => JSON.stringify(list)],
  ])('matches ids exactly when the file is worked on %s', async (_, form) => {
    const numeric = { id: 5, name: 'number' };
    const textual = { id: '5', name: 'text' };
    const unnamed = { name: 'no id' };
    host.files.set('animes.json', form([numeric, textual, unnamed]));
    await mergeCachedTitles([
      { id: '5', name: 'text again' },
      { id: 7 },
      { name: 'another without id' },
    ] as never);
    expect(host.readFile('animes.json')).toEqual([
      { id: 7 },
      { name: 'another without id' },
      numeric,
      textual,
      unnamed,
    ]);
    await storeCachedTitle({ id: '5', name: 'text stored' } as never);
    expect(host.readFile('animes.json')).toEqual([
      { id: 7 },
      { name: 'another without id' },
      numeric,
      unnamed,
      { id: '5', name: 'text stored' },
    ]);
    expect(await findCachedTitle(5)).toEqual(numeric);
    expect(await findCachedTitle(Number.NaN)).toBeUndefined();
  });
});
