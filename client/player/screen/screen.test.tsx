import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setPlayerMessage } from '../../core/state/commonSlice';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { PlaybackFailure } from './PlaybackFailure';
import { PlayerMessageOverlay } from './PlayerMessageOverlay';
import { playingTriple } from './playingTriple';
import { presenceLines } from './presenceLines';
import { startingEpisode, startingVoiceOver, watchSaveFor } from './startingChoice';

describe('PlayerMessageOverlay', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('clears a message 10 s after it appeared, even when a second one came in between', () => {
    const { store, container } = renderWithProviders(<PlayerMessageOverlay />);
    const pill = () => container.querySelector('.player_alert')!;
    expect(pill().className).toBe('player_alert hidden');
    act(() => void store.dispatch(setPlayerMessage('Загрузка...')));
    expect(pill().className).toBe('player_alert');
    act(() => vi.advanceTimersByTime(4000));
    act(() => void store.dispatch(setPlayerMessage('Произошла ошибка сети.')));
    act(() => vi.advanceTimersByTime(5999));
    expect(pill().textContent).toBe('Произошла ошибка сети.');
    act(() => vi.advanceTimersByTime(1));
    expect(pill().className).toBe('player_alert hidden');
    expect(store.getState().common.common.playerMessage).toBe('');
  });
});

describe('the starting episode and voice-over', () => {
  const voiced = (...titles: string[]) =>
    titles.map((title) => ({ translation: { title, note: '' } }));
  const episodes = [
    { ID: 1, number: 1, anime_id: 4, translations: voiced('SHIZA', 'AniDUB') },
    { ID: 2, number: 2, anime_id: 4, translations: voiced('SHIZA', 'Dream Cast') },
  ].map((episode) => ({ season: 1, picture: '', ...episode }));

  it.each([
    ['the first episode without a save', {}, 1],
    ['the saved episode', { watch_save: { animeId: '4', episode: '2', time: 30 } }, 2],
    [
      'the first episode when the save names another title',
      { watch_save: { animeId: 5, episode: 2, time: 0 } },
      1,
    ],
    [
      'none when the saved episode is missing',
      { watch_save: { animeId: 4, episode: 9, time: 0 } },
      undefined,
    ],
  ])('%s', (_, pageProps, expected) => {
    expect(startingEpisode(episodes, watchSaveFor(pageProps, 4))?.ID).toBe(expected);
  });

  it.each([
    ['the preferred voice-over when the episode has it', episodes[0], 'SHIZA', 'SHIZA'],
    ['else the first in the panel order', episodes[0], 'Kodik', 'AniDUB'],
    ['the service order without a preferred studio', episodes[1], '', 'SHIZA'],
  ])('%s', (_, episode, preferred, expected) => {
    expect(startingVoiceOver(episode, preferred)?.title).toBe(expected);
  });

  it('is not ready while the held episode belongs to another title', () => {
    const voiceOver = { title: 'AniDUB' };
    expect(playingTriple(5, episodes[0], voiceOver).ready).toBe(false);
    expect(playingTriple(4, episodes[0], voiceOver)).toEqual({
      titleId: 4,
      episodeNumber: 1,
      voiceOver: 'AniDUB',
      ready: true,
    });
  });
});

describe('presenceLines', () => {
  const forty = 'Повесть о длинном названии тайтла сезона'; // 40 characters
  it.each([
    [
      'a name of 40 characters cut to its first 32, no ellipsis',
      forty,
      false,
      `Смотрит ${forty.slice(0, 32)}`,
    ],
    ['a 4K title', 'Ветер', true, 'Смотрит Ветер в 4К'],
    [
      'an emoji at the cut kept whole',
      `${'а'.repeat(31)}🌸🌸`,
      false,
      `Смотрит ${'а'.repeat(31)}🌸`,
    ],
    ['no Russian name', undefined, false, 'Смотрит '],
  ])('%s', (_, russian, uhd, details) => {
    expect([...forty]).toHaveLength(40);
    expect(presenceLines({ titles: { russian }, uhd }, { number: 3 }, 'AniDUB')).toEqual([
      details,
      '3 серия (AniDUB)',
    ]);
  });
});

describe('PlaybackFailure', () => {
  it('tells the reason once the pill is empty and gathers again on "Повторить"', () => {
    const retry = vi.fn();
    const { store } = renderWithProviders(
      <PlaybackFailure reason="Источники не найдены" retry={retry} />,
      { playerMessage: 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.' },
    );
    expect(screen.queryByRole('alert')).toBeNull();
    act(() => void store.dispatch(setPlayerMessage('')));
    expect(screen.getByRole('alert').textContent).toContain('Источники не найдены');
    fireEvent.click(screen.getByText('Повторить'));
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it('shows nothing without a reason', () => {
    renderWithProviders(<PlaybackFailure reason="" retry={() => undefined} />);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
