import { waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { useEpisodeLoading } from './useEpisodeLoading';

function EpisodeLoading() {
  useEpisodeLoading();
  return null;
}

const voiced = { translations: [{ translation: { title: 'AniDUB', note: '' } }] };
// The list held from another title: it is asked for anew when the player opens for title 4.
const held = [{ ID: 90, number: 1, anime_id: 9, season: 1, picture: '', ...voiced }];

describe('the episode list of the player', () => {
  fakeHostForEachTest();
  quietConsole();

  function open(answer: FakeAnswer) {
    const requests = installRecordingFetch(() => answer);
    const rendered = renderWithProviders(<EpisodeLoading />, {
      currentAnime: { id: 4 } as never,
      currentEpisodes: held as never,
      currentEpisode: held[0] as never,
    });
    return { requests, ...rendered };
  }

  it('stores the arrived list and starts with its first episode', async () => {
    const list = [{ ID: 41, number: 1, anime_id: 4, season: 1, picture: '', ...voiced }];
    const { store, requests } = open({ status: 200, body: list });
    await waitFor(() => expect(store.getState().common.common.currentEpisodes).toEqual(list));
    expect(requests[0].url).toMatch(/episodes\/anime\/4$/);
    expect(store.getState().common.common.currentEpisode).toEqual(list[0]);
    expect(store.getState().common.common.currentTranslation?.title).toBe('AniDUB');
  });

  it.each([
    ['a failed request', { status: 500, body: 'oops' }],
    ['no answer', 'no answer' as const],
    ['an answer of the wrong shape', { status: 200, body: { error: 'x' } }],
    ['a list of something else', { status: 200, body: [1, 2] }],
  ])('keeps the held list and episode after %s, and logs it', async (_, answer) => {
    const { store } = open(answer);
    await waitFor(() =>
      expect(vi.mocked(console.error)).toHaveBeenCalledWith(
        'Не удалось загрузить серии:',
        expect.anything(),
      ),
    );
    expect(store.getState().common.common.currentEpisodes).toBe(held);
    expect(store.getState().common.common.currentEpisode).toBe(held[0]);
  });
});
