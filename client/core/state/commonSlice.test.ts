import { describe, expect, it } from 'vitest';

import * as actions from './commonSlice';
import { commonSlice, initialCommonFields, type CommonFields } from './commonSlice';
import * as selectors from './selectors';
import { createAppStore } from './store';
import { readTitleRecord } from '../records/titleRecord';

const reduce = (fields: Partial<CommonFields>, action: ReturnType<(typeof actions)['setPage']>) =>
  commonSlice.reducer({ common: { ...initialCommonFields, ...fields } }, action).common;

describe('common slice', () => {
  it('starts on the home page with every field at its initial value', () => {
    const store = createAppStore();
    expect(store.getState().common.common).toEqual(initialCommonFields);
    expect(selectors.selectCurrentPage(store.getState())).toBe('index');
    expect(selectors.selectHomePageLists(store.getState())).toEqual([]);
  });

  const anime = { id: 7, title: 'Ветер' };
  it.each([
    ['setFullscreen', true, 'fullscreen', 'selectFullscreen'],
    ['setPage2', 'friends', 'currentPage', 'selectCurrentPage'],
    ['setPageProps', { id: 7 }, 'pageProps', 'selectPageProps'],
    ['setPageProps', undefined, 'pageProps', 'selectPageProps'],
    ['setCurrentAnime', anime, 'currentAnime', 'selectCurrentAnime'],
    ['setCurrentEpisodes', [{ id: 1 }], 'currentEpisodes', 'selectCurrentEpisodes'],
    ['setCurrentEpisode', { id: 1 }, 'currentEpisode', 'selectCurrentEpisode'],
    ['setCurrentTranslation', { id: 610 }, 'currentTranslation', 'selectCurrentTranslation'],
    ['setCurrentQualities', [{ url: 'a' }], 'currentQualities', 'selectCurrentQualities'],
    ['setCurrentQuality', { url: 'a' }, 'currentQuality', 'selectCurrentQuality'],
    ['setSkips', [{ start: 1 }], 'skips', 'selectSkips'],
    ['setPlayerMessage', 'Ошибка', 'playerMessage', 'selectPlayerMessage'],
    ['setUserInfo', null, 'userInfo', 'selectUserInfo'],
    ['setInternetInfo', { city: 'Казань' }, 'internetInfo', 'selectInternetInfo'],
  ] as const)('%s replaces exactly its field', (action, payload, field, selector) => {
    const store = createAppStore();
    const before = store.getState().common.common;
    store.dispatch((actions[action] as (p: unknown) => { type: string; payload: unknown })(payload));
    const after = store.getState().common.common;
    expect(after[field]).toEqual(payload);
    expect((selectors[selector] as (s: unknown) => unknown)(store.getState())).toEqual(payload);
    for (const other of Object.keys(before) as (keyof CommonFields)[]) {
      if (other !== field) expect(after[other]).toBe(before[other]);
    }
  });

  it('setPage shows the transition and remembers the target, also for the page already shown', () => {
    expect(reduce({ currentPage: 'index' }, actions.setPage('index'))).toMatchObject({
      currentPage: 'loading',
      currentPageLoading: 'index',
    });
    expect(reduce({ currentPage: 'search' }, actions.setPage('friends'))).toMatchObject({
      currentPage: 'loading',
      currentPageLoading: 'friends',
    });
  });

  it('addHomeBlock keeps one list per title, the later one at the end', () => {
    const [first, second, third] = [1, 2, 3].map((id) => readTitleRecord({ id }));
    const store = createAppStore();
    store.dispatch(actions.addHomeBlock({ title: 'Онгоинги', animes: [first] }));
    store.dispatch(actions.addHomeBlock({ title: 'Популярное', animes: [second] }));
    store.dispatch(actions.addHomeBlock({ title: 'Новинки', animes: [] }));
    store.dispatch(actions.addHomeBlock({ title: 'Онгоинги', animes: [third] }));
    expect(selectors.selectHomePageLists(store.getState())).toEqual([
      { title: 'Популярное', animes: [second] },
      { title: 'Новинки', animes: [] },
      { title: 'Онгоинги', animes: [third] },
    ]);
  });

  it('keeps records as given: the same object comes back', () => {
    const store = createAppStore();
    const anime = readTitleRecord({ id: 7, titles: { russian: 'Ветер' }, extra: [1] });
    store.dispatch(actions.setCurrentAnime(anime));
    expect(selectors.selectCurrentAnime(store.getState())).toBe(anime);
  });
});
