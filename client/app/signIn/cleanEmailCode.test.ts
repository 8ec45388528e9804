import { describe, expect, it } from 'vitest';

import { cleanEmailCode } from './cleanEmailCode';

describe('cleanEmailCode', () => {
  it.each([
    ['12L34R56', '123456'],
    ['1L2L3', '12L3'],
    ['rR', ''],
    ['LlRr9', '9'],
    ['a1b2', 'a1b2'],
    ['', ''],
  ])('%j is sent as %j', (typed, sent) => {
    expect(cleanEmailCode(typed)).toBe(sent);
  });
});
