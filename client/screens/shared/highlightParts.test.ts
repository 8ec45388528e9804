import { describe, expect, it } from 'vitest';

import { highlightParts } from './highlightParts';

const marks = (text: string, query: string) =>
  highlightParts(text, query)
    .map((part) => (part.marked ? `[${part.text}]` : part.text))
    .join('');

describe('highlightParts', () => {
  it.each([
    ['Смена пароля', 'парол', 'Смена [парол]я'],
    ['Смена пароля', 'ПАРОЛ', 'Смена [парол]я'],
    ['Пропуск моментов (опенинги/эндинги)', '(', 'Пропуск моментов [(]опенинги/эндинги)'],
    ['a.b.c', '.', 'a[.]b[.]c'],
    ['Version [x]', '[x]', 'Version [[x]]'],
    ['aaaa', 'aa', '[aa][aa]'],
    ['aaa', 'aa', '[aa]a'],
    ['Информация о подключении', 'и', '[И]нформац[и]я о подключен[и][и]'],
    ['Смена пароля', 'нет', 'Смена пароля'],
  ])('%s with %s gives %s', (text, query, expected) => {
    expect(marks(text, query)).toBe(expected);
  });
});
