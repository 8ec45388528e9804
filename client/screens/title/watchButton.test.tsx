import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { selectCurrentPageLoading, selectPageProps } from '../../core/state/selectors';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { WatchButton } from './WatchButton';

fakeHostForEachTest();
quietConsole();

describe('WatchButton', () => {
  it.each<[string, FakeAnswer, string, object]>([
    [
      'a saved position',
      { status: 200, body: [{ episode: { anime_id: 3, number: 3 }, time: 754 }] },
      '3 эп. (12:34)',
      { id: 3, watch_save: { animeId: 3, episode: 3, time: 754 } },
    ],
    ['no saved position', { status: 200, body: [] }, 'Смотреть', { id: 3 }],
    ['a failed request', { status: 500 }, 'Смотреть', { id: 3 }],
  ])('with %s reads %j and opens the player from there', async (_, answer, label, pageProps) => {
    const requests = installRecordingFetch(() => answer);
    const { store } = renderWithProviders(<WatchButton titleId={3} />);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(requests.map((request) => request.url)).toEqual([expect.stringMatching(/\/episodes\/saves\/anime\/3\?size=1$/)]);
    fireEvent.click(screen.getByText(label));
    expect(selectPageProps(store.getState())).toEqual(pageProps);
    expect(selectCurrentPageLoading(store.getState())).toBe('player');
  });
});
