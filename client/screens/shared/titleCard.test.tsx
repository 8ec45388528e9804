import { fireEvent, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';

import { getRecentSearches } from '../../core/persistence/recentSearches';
import { readTitleRecord } from '../../core/records/titleRecord';
import { selectCurrentAnime, selectCurrentPageLoading, selectPageProps } from '../../core/state/selectors';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { cardTags } from './cardTags';
import { cardWidth } from './cardWidth';
import { columnsForWidth } from './columnsForWidth';
import { TitleCard } from './TitleCard';

describe('title lists follow the window width', () => {
  it.each([
    [320, 1],
    [500, 1],
    [501, 2],
    [900, 2],
    [901, 3],
    [1500, 3],
    [1501, 4],
    [1900, 4],
    [1901, 5],
    [3000, 5],
  ])('%i px gives %i columns', (width, columns) => {
    expect(columnsForWidth(width)).toBe(columns);
  });

  it.each([
    [500, '100%'],
    [501, 'calc(50% - 7.5px)'],
    [900, 'calc(50% - 7.5px)'],
    [901, 'calc(100% / 3 - 10px)'],
    [1500, 'calc(100% / 3 - 10px)'],
    [1501, 'calc(25% - 11.25px)'],
    [1900, 'calc(25% - 11.25px)'],
    [1901, 'calc(20% - 12px)'],
    [2216, 'calc(20% - 12px)'],
    [2217, 'min(calc(100% / 6 - 12.5px), 400px)'],
  ])('a card in a %i px window is %s wide', (width, css) => {
    expect(cardWidth(width)).toBe(css);
  });
});

describe('card tags', () => {
  const tags = (fields: { uhd?: boolean; score?: number; rating?: string }) =>
    cardTags({ uhd: false, score: 0, rating: '', ...fields }).map((tag) => `${tag.kind}:${tag.text}`);

  it.each([
    ['pg', ['age:13+']],
    ['pg_13', ['age:13+']],
    ['r', ['age:18+']],
    ['r_plus', ['age:18+']],
    ['rx', ['age:18+']],
    ['none', []],
    ['', []],
    ['g', []],
    ['toString', []],
  ])('rating %j gives %j', (rating, expected) => {
    expect(tags({ rating })).toEqual(expected);
  });

  it('puts 4K, then the score above 0, then the age', () => {
    expect(tags({ uhd: true, score: 8.7, rating: 'r' })).toEqual(['uhd:4K', 'score:8.7', 'age:18+']);
    expect(tags({ uhd: false, score: 0, rating: 'pg' })).toEqual(['age:13+']);
  });
});

describe('TitleCard', () => {
  fakeHostForEachTest();
  quietConsole();
  beforeEach(() => window.localStorage.clear());

  const title = {
    id: '42',
    titles: { russian: 'Сад медных облаков' },
    poster: 'https://media/posters/42.jpg',
    horizontal_poster: '',
    description: '[[Мирэй]] ищет [i]семя[/i]',
  };

  it('shows the vertical poster when there is no wide one, and the cleaned synopsis', () => {
    const { container } = renderWithProviders(<TitleCard title={title} />);
    expect(container.querySelector('img')?.getAttribute('src')).toBe(title.poster);
    expect(screen.getByText('Мирэй ищет семя')).toBeTruthy();
    renderWithProviders(<TitleCard title={{ ...title, id: 43, description: '' }} />);
    expect(screen.getByText('Нет описания')).toBeTruthy();
  });

  it.each([
    ['picture', 'title-card-picture', [{ anime_id: 42, title: 'Сад медных облаков', pic: title.poster }]],
    ['info area', 'title-card-info', []],
  ])('a click on the %s opens the title page afresh', (_, part, recent) => {
    const { store, container } = renderWithProviders(
      <TitleCard title={{ ...title, horizontal_poster: 'https://media/wide/42.jpg' }} />,
      { currentAnime: readTitleRecord({ id: 7 }) },
    );
    fireEvent.click(container.querySelector(`.${part}`)!);
    expect(selectCurrentAnime(store.getState())).toBeUndefined();
    expect(selectPageProps(store.getState())).toEqual({ id: 42 });
    expect(selectCurrentPageLoading(store.getState())).toBe('anime');
    expect(getRecentSearches()).toEqual(recent);
  });
});
