import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { readEpisodeRecord } from '../../core/records/episodeRecord';
import {
  selectCurrentEpisodes,
  selectCurrentPageLoading,
  selectPageProps,
} from '../../core/state/selectors';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { EpisodeList } from './EpisodeList';

describe('EpisodeList', () => {
  it('opens the player at the start of the clicked episode and hands it the list it shows', () => {
    const episodes = [1, 2].map((number) =>
      readEpisodeRecord({ ID: number, number, anime_id: 7, translations: [{ translation: { title: 'AniDUB' } }] }),
    );
    const { store } = renderWithProviders(<EpisodeList titleId={7} episodes={episodes} busy={false} />);
    fireEvent.click(screen.getByText('2 эпизод'));
    expect(selectPageProps(store.getState())).toEqual({ id: 7, watch_save: { animeId: 7, episode: 2, time: 0 } });
    expect(selectCurrentPageLoading(store.getState())).toBe('player');
    expect(selectCurrentEpisodes(store.getState())).toEqual(episodes);
  });
});
