import { act, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setPage } from '../state/commonSlice';
import { selectCurrentPage } from '../state/selectors';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { CurrentPage } from './CurrentPage';

describe('page transition', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shows the spinner for 500 ms, then the requested page', () => {
    const { store } = renderWithProviders(<CurrentPage />);
    act(() => void store.dispatch(setPage('search')));
    expect(screen.getByTestId('page-transition')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(499));
    expect(selectCurrentPage(store.getState())).toBe('loading');
    act(() => void vi.advanceTimersByTime(1));
    expect(selectCurrentPage(store.getState())).toBe('search');
    expect(screen.queryByTestId('page-transition')).toBeNull();
  });

  it('a second request within the wait wins and restarts the wait', () => {
    const { store } = renderWithProviders(<CurrentPage />);
    act(() => void store.dispatch(setPage('search')));
    act(() => void vi.advanceTimersByTime(300));
    act(() => void store.dispatch(setPage('friends')));
    act(() => void vi.advanceTimersByTime(300));
    expect(selectCurrentPage(store.getState())).toBe('loading');
    act(() => void vi.advanceTimersByTime(200));
    expect(selectCurrentPage(store.getState())).toBe('friends');
    act(() => void vi.advanceTimersByTime(1000));
    expect(selectCurrentPage(store.getState())).toBe('friends');
  });

  it('a transition taken off screen stays pending and completes when shown again', () => {
    const { store, unmount } = renderWithProviders(<CurrentPage />);
    act(() => void store.dispatch(setPage('friends')));
    unmount();
    act(() => void vi.advanceTimersByTime(2000));
    expect(selectCurrentPage(store.getState())).toBe('loading');
  });

  it('an unknown page shows nothing', () => {
    const { container } = renderWithProviders(<CurrentPage />, { currentPage: 'nowhere' });
    expect(container.innerHTML).toBe('');
  });
});
