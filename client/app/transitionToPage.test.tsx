import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setPage } from '../core/state/commonSlice';
import { renderWithProviders } from '../testing/renderWithProviders';
import { engineSupported } from '../player/playback/engineSupport';
import { loadPlayerCode } from './playerCode';
import { TransitionToPage } from './TransitionToPage';

vi.mock('../player/playback/engineSupport', () => ({ engineSupported: vi.fn(() => true) }));
vi.mock('./playerCode', () => ({ loadPlayerCode: vi.fn(() => import('./playerChunk')) }));

describe('the transition to a page', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.mocked(engineSupported).mockClear();
    vi.mocked(loadPlayerCode).mockClear();
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['player', 1, 1],
    ['anime', 1, 0],
    ['search', 0, 0],
  ])(
    'towards %s loads the player %i time(s), asks for its media engine %i time(s)',
    async (page, loaded, asked) => {
      const { store } = renderWithProviders(<TransitionToPage />);
      act(() => void store.dispatch(setPage(page)));
      expect(engineSupported).not.toHaveBeenCalled();
      act(() => void vi.advanceTimersByTime(1));
      // The player's code arrives first.
      await vi.dynamicImportSettled();
      expect(loadPlayerCode).toHaveBeenCalledTimes(loaded);
      expect(engineSupported).toHaveBeenCalledTimes(asked);
    },
  );
});
