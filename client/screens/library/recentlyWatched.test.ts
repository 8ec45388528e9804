import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import { fetchRecentlyWatched } from './recentlyWatched';

fakeHostForEachTest();

const title = (id: number) => ({ id, titles: { russian: `t${id}` } });

// Answers the recently watched ids with `recent`, and the titles request with `titles`.
function answering(recent: FakeAnswer, titles: FakeAnswer) {
  return installRecordingFetch((r) => (new URL(r.url).pathname.endsWith('/episodes/saves/recently') ? recent : titles));
}
const titleRequests = (requests: { url: string }[]) =>
  requests.map((r) => new URL(r.url)).filter((url) => url.pathname.endsWith('/anime/ids')).map((url) => url.search);

describe('fetchRecentlyWatched', () => {
  it.each([
    ['twenty ids: the first fifteen are asked for', Array.from({ length: 20 }, (_, i) => 20 - i), '?ids=20,19,18,17,16,15,14,13,12,11,10,9,8,7,6'],
    ['no ids: an empty ids value', [], '?ids='],
  ])('%s', async (_, ids, query) => {
    const requests = answering({ status: 200, body: ids }, { status: 200, body: [title(7), title(3)] });
    expect(await fetchRecentlyWatched()).toEqual([title(7), title(3)]);
    expect(titleRequests(requests)).toEqual([query]);
  });

  it.each<[string, FakeAnswer, FakeAnswer]>([
    ['the ids request fails', { status: 500 }, { status: 200, body: [title(1)] }],
    ['the ids are not a list', { status: 200, body: { ids: [1] } }, { status: 200, body: [title(1)] }],
    ['the titles request fails', { status: 200, body: [1] }, { status: 502 }],
    ['the titles are not a list', { status: 200, body: [1] }, { status: 200, body: { content: [] } }],
  ])('fails when %s', async (_, recent, titles) => {
    answering(recent, titles);
    await expect(fetchRecentlyWatched()).rejects.toThrow();
  });
});
