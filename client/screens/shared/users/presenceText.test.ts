import { describe, expect, it } from 'vitest';

import { presenceText } from './presenceText';

const NOW = 1_800_000_000.5;
const watching = (username: string, secondsAgo: number, more: Record<string, unknown> = {}) => ({
  username,
  updated_at: NOW - secondsAgo,
  anime_title: 'Ветер над рекой',
  episode: 3,
  translation: 'AniLibria',
  time: 125,
  ...more,
});

describe('presenceText', () => {
  it.each<[string, unknown, string | undefined, string]>([
    ['a record 31 s old', [watching('sakura', 31)], 'sakura', 'онлайн'],
    [
      'a record 10 s old',
      [watching('sakura', 10)],
      'sakura',
      'смотрит Ветер над рекой, 3 серия, AniLibria, 02:05',
    ],
    [
      'a record exactly 30 s old',
      [watching('sakura', 30)],
      'sakura',
      'смотрит Ветер над рекой, 3 серия, AniLibria, 02:05',
    ],
    [
      'two records: the newer counts, whatever their order',
      [
        watching('sakura', 600),
        watching('sakura', 5, { episode: 7, time: 3725 }),
        watching('sakura', 40),
      ],
      'sakura',
      'смотрит Ветер над рекой, 7 серия, AniLibria, 01:02:05',
    ],
    [
      'updated_at as numeric text',
      [watching('ren', 0, { updated_at: String(NOW - 45) })],
      'ren',
      'онлайн',
    ],
    [
      'no time: 00:00',
      [watching('ren', 1, { time: undefined })],
      'ren',
      'смотрит Ветер над рекой, 3 серия, AniLibria, 00:00',
    ],
    ['no records', [], 'sakura', ''],
    ['no list at all', null, 'sakura', ''],
    ['only another user’s records', [watching('ren', 5)], 'sakura', ''],
    [
      'a name filter picks the user’s own newest record',
      [watching('ren', 1), watching('sakura', 50), watching('ren', 2, { episode: 9 })],
      'sakura',
      'онлайн',
    ],
    [
      'no name: every record counts',
      [watching('ren', 50), watching('sakura', 2, { episode: 9 })],
      undefined,
      'смотрит Ветер над рекой, 9 серия, AniLibria, 02:05',
    ],
  ])('%s', (_, records, username, expected) => {
    expect(presenceText(records, username, NOW)).toBe(expected);
  });
});
