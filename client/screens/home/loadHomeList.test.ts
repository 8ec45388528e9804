import { describe, expect, it, vi } from 'vitest';

import { selectHomePageLists } from '../../core/state/selectors';
import { createAppStore } from '../../core/state/store';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import { HOME_LISTS } from './homeLists';
import { loadHomeList } from './loadHomeList';

const host = fakeHostForEachTest();
quietConsole();

const ongoing = HOME_LISTS[2];
const titles = (...ids: number[]) => ids.map((id) => ({ id, titles: { russian: `t${id}` } }));

describe('a home list', () => {
  it.each<[string, FakeAnswer, number[], boolean[], boolean]>([
    ['a list', { status: 200, body: titles(3, 4) }, [3, 4], [true, false], false],
    ['a failure', { status: 500, body: 'oops' }, [1, 2], [true], true],
    ['no answer', 'no answer', [1, 2], [true], true],
    ['an answer that is not a list', { status: 200, body: '' }, [1, 2], [true], true],
  ])('over a cached list, the service answering %s', async (_, answer, shownIds, busy, logged) => {
    host.files.set('home_2.json', JSON.stringify(titles(1, 2)));
    host.files.set('animes.json', JSON.stringify(titles(4, 9)));
    const requests = installRecordingFetch(() => answer);
    const store = createAppStore();
    const busyStates: boolean[] = [];

    await store.dispatch(loadHomeList(ongoing, (state) => busyStates.push(state)));
    await host.idle();

    expect(requests.map((request) => request.url)).toEqual([
      expect.stringMatching(/\/api\/anime\/filter\?size=15&page=0&score_start=7&status=ongoing&kind=tv$/),
    ]);
    const block = selectHomePageLists(store.getState()).find((entry) => entry.title === 'Онгоинги');
    expect(block?.animes.map((title) => title.id)).toEqual(shownIds);
    expect(busyStates).toEqual(busy);
    expect(host.readFile('home_2.json')).toEqual(titles(...shownIds));
    const cachedIds = (host.readFile('animes.json') as { id: number }[]).map((title) => title.id);
    expect(cachedIds).toEqual(busy.length === 2 ? [3, 4, 9] : [4, 9]);
    const listLogged = vi.mocked(console.error).mock.calls.some((call) => String(call[0]).includes('Онгоинги'));
    expect(listLogged).toBe(logged);
  });

  it('without a cache file shows nothing until the service answers', async () => {
    installRecordingFetch(() => ({ status: 500 }));
    const store = createAppStore();
    await store.dispatch(loadHomeList(ongoing, () => undefined));
    expect(selectHomePageLists(store.getState())).toEqual([]);
  });
});
