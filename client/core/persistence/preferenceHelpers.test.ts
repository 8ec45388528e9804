import { beforeEach, describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { getPreferredTranslation, getSkipTime, readJsonPreference, setPreferredTranslation } from './preferenceHelpers';
import { addRecentSearch, getRecentSearches, removeRecentSearch } from './recentSearches';

fakeHostForEachTest();
quietConsole();
beforeEach(() => {
  window.localStorage.clear();
});

describe('getSkipTime', () => {
  it.each([
    [undefined, 80],
    ['5', 80],
    ['301', 80],
    ['10', 10],
    ['300', 300],
    ['95', 95],
    ['abc', 80],
    ['', 80],
  ])('skipTime %j gives %d', (stored, expected) => {
    if (stored !== undefined) window.localStorage.setItem('skipTime', stored);
    expect(getSkipTime()).toBe(expected);
  });
});

describe('preferred voice-over', () => {
  it.each([
    ['the title\'s own choice', { translation_7: 'AniLibria', fav_trans: 'AniDUB' }, 'AniLibria'],
    ['the favourite when the title has none', { fav_trans: 'AniDUB' }, 'AniDUB'],
    ['the favourite when the title\'s choice is empty', { translation_7: '', fav_trans: 'AniDUB' }, 'AniDUB'],
    ['the empty text without either', {}, ''],
  ])('gives %s', (_, stored: Record<string, string>, expected) => {
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    expect(getPreferredTranslation(7)).toBe(expected);
  });

  it('stores the choice per title', () => {
    setPreferredTranslation(12, 'SHIZA');
    expect(window.localStorage.getItem('translation_12')).toBe('SHIZA');
    expect(getPreferredTranslation(12)).toBe('SHIZA');
  });
});

describe('readJsonPreference', () => {
  it.each([
    [undefined, undefined],
    ['', undefined],
    ['{oops', undefined],
    ['[1,2]', [1, 2]],
  ])('%j reads as %j', (stored, expected) => {
    if (stored !== undefined) window.localStorage.setItem('k', stored);
    expect(readJsonPreference('k')).toEqual(expected);
  });
});

describe('recent searches', () => {
  it('puts a repeated title first without duplicating it and keeps the five newest', () => {
    for (const id of [1, 2, 3, 4, 5]) addRecentSearch(id, `Тайтл ${id}`, `https://p/${id}.jpg`);
    addRecentSearch(3, 'Тайтл 3', 'https://p/3.jpg');
    expect(getRecentSearches().map((entry) => entry.anime_id)).toEqual([3, 5, 4, 2, 1]);
    addRecentSearch(6, 'Тайтл 6', 'https://p/6.jpg');
    expect(getRecentSearches().map((entry) => entry.anime_id)).toEqual([6, 3, 5, 4, 2]);
    expect(getRecentSearches()[0]).toEqual({ anime_id: 6, title: 'Тайтл 6', pic: 'https://p/6.jpg' });
  });

  it('reads a corrupt list as empty and replaces it with a valid one', () => {
    window.localStorage.setItem('search_recent', '{"not":"a list"');
    expect(getRecentSearches()).toEqual([]);
    addRecentSearch(9, 'Девять', 'https://p/9.jpg');
    expect(JSON.parse(window.localStorage.getItem('search_recent')!)).toEqual([
      { anime_id: 9, title: 'Девять', pic: 'https://p/9.jpg' },
    ]);
  });

  it('removes every entry of a title', () => {
    addRecentSearch(1, 'a', 'p');
    addRecentSearch(2, 'b', 'p');
    removeRecentSearch(1);
    expect(getRecentSearches().map((entry) => entry.anime_id)).toEqual([2]);
  });
});
