import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { NextEpisodeCard } from './NextEpisodeCard';
import { autoplayOn, secondsLeft } from './countdown';
import { renderWithProviders } from '../../testing/renderWithProviders';

describe('next-episode countdown', () => {
  it.each([
    [0, 5],
    [999, 5],
    [1000, 4],
    [4999, 1],
    [5000, 0],
    [60_000, 0],
    [-50, 5],
  ])('%i ms after the card appears shows %i', (elapsed, left) => {
    expect(secondsLeft(elapsed)).toBe(left);
  });

  it.each([
    [null, true],
    ['', true],
    ['x', true],
    ['true', false],
  ])('the stored preference %j leaves autoplay on: %s', (stored, on) => {
    expect(autoplayOn(stored)).toBe(on);
  });
});

describe('NextEpisodeCard', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'performance'] }));
  afterEach(() => vi.useRealTimers());

  const next = { ID: 2, number: 2, season: 1, anime_id: 7, picture: '', translations: [] };

  it('counts down from 5 and plays the next episode once, at 0', async () => {
    const play = vi.fn();
    renderWithProviders(<NextEpisodeCard next={next} play={play} cancel={() => undefined} />);
    expect(screen.getByText('Следующая серия через 5')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(2100));
    expect(screen.getByText('Следующая серия через 3')).toBeTruthy();
    expect(play).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(play).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(play).toHaveBeenCalledTimes(1);
  });

  it('"Смотреть" plays at once and "Отмена" cancels', () => {
    const play = vi.fn();
    const cancel = vi.fn();
    renderWithProviders(<NextEpisodeCard next={next} play={play} cancel={cancel} />);
    fireEvent.click(screen.getByRole('button', { name: 'Смотреть' }));
    fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
    expect([play.mock.calls.length, cancel.mock.calls.length]).toEqual([1, 1]);
  });
});
