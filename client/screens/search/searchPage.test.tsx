import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { getRecentSearches } from '../../core/persistence/recentSearches';
import { selectCurrentPageLoading, selectPageProps } from '../../core/state/selectors';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { SearchPage } from './SearchPage';

const host = fakeHostForEachTest();
quietConsole();

// A service whose search answers wait until the test releases them, one per keyword.
function heldSearches() {
  const keywords: string[] = [];
  const release = new Map<string, (titles: unknown[]) => void>();
  vi.stubGlobal('fetch', async (url: string) => {
    const keyword = new URL(url).searchParams.get('keyword') ?? '';
    keywords.push(keyword);
    const titles = await new Promise<unknown[]>((answer) => release.set(keyword, answer));
    return new Response(JSON.stringify(titles));
  });
  const answer = async (keyword: string, names: string[]) => {
    release.get(keyword)!(names.map((name, i) => ({ id: keyword.length * 100 + i, titles: { russian: name } })));
    await act(() => vi.advanceTimersByTimeAsync(0));
  };
  return { keywords, answer };
}

const box = () => document.querySelector<HTMLInputElement>('.search_input')!;
const type = (text: string) => act(() => void fireEvent.change(box(), { target: { value: text } }));
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const heading = () => document.querySelector('.search-page-block-title')!;
const spinning = () => !!heading().querySelector('[role="progressbar"]');
const cardNames = () => [...document.querySelectorAll('.title-card-name')].map((name) => name.textContent);

describe('search page', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    window.localStorage.clear();
  });
  afterEach(() => vi.useRealTimers());

  it('sends one search 1.5 s after the last change, with the text then in the box', async () => {
    const service = heldSearches();
    renderWithProviders(<SearchPage />);
    await type('с');
    await wait(700);
    await type('са');
    await wait(700);
    await type('сад & #?');
    expect(spinning()).toBe(true);
    await wait(1499);
    expect(service.keywords).toEqual([]);
    await wait(1);
    expect(service.keywords).toEqual(['сад & #?']);
    expect(heading().textContent).toBe('Поиск "сад & #?":');
    await service.answer('сад & #?', ['Сад медных облаков']);
    expect(cardNames()).toEqual(['Сад медных облаков']);
    expect(spinning()).toBe(false);
  });

  it('shows only the newest search, however late an older one answers, and caches both', async () => {
    const service = heldSearches();
    renderWithProviders(<SearchPage />);
    await type('лу');
    await wait(1500);
    await type('луна');
    await wait(1500);
    expect(service.keywords).toEqual(['лу', 'луна']);
    await service.answer('луна', ['Последний почтальон Луны']);
    expect(cardNames()).toEqual(['Последний почтальон Луны']);
    await service.answer('лу', ['Лунный свет', 'Облако лун']);
    expect(cardNames()).toEqual(['Последний почтальон Луны']);
    expect(spinning()).toBe(false);
    await act(() => host.idle());
    expect((host.readFile('animes.json') as unknown[]).length).toBe(3);
  });

  it('an emptied box shows the recent list and stops the spinner without asking; the results come back with text', async () => {
    const service = heldSearches();
    window.localStorage.setItem('search_recent', JSON.stringify([{ anime_id: 7, title: 'Ветер', pic: 'p7' }]));
    renderWithProviders(<SearchPage />);
    await type('ве');
    await wait(1500);
    await service.answer('ве', ['Ветер']);
    await type('');
    expect(heading().textContent).toBe('Начните писать');
    expect(document.querySelector('.search-recent-title')?.textContent).toBe('Ветер');
    expect(cardNames()).toEqual([]);
    await wait(1500);
    expect(spinning()).toBe(false);
    expect(service.keywords).toEqual(['ве']);
    await type('в');
    expect(cardNames()).toEqual(['Ветер']);
  });

  it('a recent entry opens its title and moves to the front; the cross removes it and opens nothing', async () => {
    const entries = [1, 2, 3].map((id) => ({ anime_id: id, title: `Т${id}`, pic: `p${id}` }));
    window.localStorage.setItem('search_recent', JSON.stringify(entries));
    const { store } = renderWithProviders(<SearchPage />);

    fireEvent.click(screen.getByText('Т2'));
    expect(selectPageProps(store.getState())).toEqual({ id: 2 });
    expect(selectCurrentPageLoading(store.getState())).toBe('anime');
    expect(getRecentSearches().map((entry) => entry.anime_id)).toEqual([2, 1, 3]);

    const { store: other } = renderWithProviders(<SearchPage />);
    fireEvent.click(document.querySelectorAll('[data-title-id="1"] .search-recent-remove')[1]);
    expect(getRecentSearches().map((entry) => entry.anime_id)).toEqual([2, 3]);
    expect(document.querySelectorAll('[data-title-id="1"]').length).toBe(1);
    expect(selectCurrentPageLoading(other.getState())).toBe('index');
  });
});
