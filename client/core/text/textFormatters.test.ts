import { describe, expect, it } from 'vitest';

import { cleanDescription } from './cleanDescription';
import { formatSeconds } from './formatSeconds';

describe('cleanDescription', () => {
  it.each([
    ['[[A]] and [b=1]c]', 'A and c'],
    ['a [b] c', 'a  c'],
    ['[x=5]Name[/x] text', 'Name text'],
    ['[[a[b]]', 'a[b'],
    ['[[a]b', 'b'],
    ['open [ without end', 'open  without end'],
    ['plain text', 'plain text'],
    ['', ''],
  ])('%j gives %j', (input, expected) => {
    expect(cleanDescription(input)).toBe(expected);
  });

  it('gives the empty text for no text', () => {
    expect(cleanDescription(null)).toBe('');
    expect(cleanDescription(undefined)).toBe('');
  });
});

describe('formatSeconds', () => {
  it.each<[unknown, string]>([
    [0, '00:00'],
    [61, '01:01'],
    [3599, '59:59'],
    [3600, '01:00:00'],
    [3661, '01:01:01'],
    [360000, '100:00:00'],
    [-1, '~'],
    [Number.NaN, '~'],
    ['61', '~'],
    [undefined, '~'],
  ])('%j gives %j', (input, expected) => {
    expect(formatSeconds(input)).toBe(expected);
  });
});
