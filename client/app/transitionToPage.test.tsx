import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setPage } from '../core/state/commonSlice';
import { renderWithProviders } from '../core/testing/renderWithProviders';
import { engineSupported } from '../player/playback/engineSupport';
import { TransitionToPage } from './TransitionToPage';

vi.mock('../player/playback/engineSupport', () => ({ engineSupported: vi.fn(() => true) }));

describe('the transition to a page', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.mocked(engineSupported).mockClear();
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['player', 1],
    ['search', 0],
  ])('towards %s asks for the media engine %i time(s) while it runs', async (page, asked) => {
    const { store } = renderWithProviders(<TransitionToPage />);
    act(() => void store.dispatch(setPage(page)));
    expect(engineSupported).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    // The player's code arrives first.
    await vi.dynamicImportSettled();
    expect(engineSupported).toHaveBeenCalledTimes(asked);
  });
});
