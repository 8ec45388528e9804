import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { setPreference } from '../../core/persistence/preferenceStore';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { ManualSkipButton } from './ManualSkipButton';
import { momentLines } from './momentLines';
import { keptSkipMoments } from './skipMoments';
import { useSkipMoments } from './useSkipMoments';

function Moments() {
  useSkipMoments(4, 1, 'AniDUB', true);
  return null;
}

const answer = [
  { id: 1, from: 0, to: 90, translation: 'AniDUB', moderated: true },
  { id: 2, from: 300, to: 390, translation: 'AniDUB', moderated: false },
  { id: 3, from: 0, to: 85, translation: 'AniLibria', moderated: true },
];

describe('skip moments', () => {
  fakeHostForEachTest();
  quietConsole();

  it.each([
    [null, [1]],
    ['', [1]],
    ['v', [1]],
    ['verified', [1]],
    ['none', []],
    ['all', [1, 2]],
  ])('category %s keeps moments %j of the voice-over', (category, ids) => {
    expect(keptSkipMoments(answer, 'AniDUB', category).map((moment) => moment.id)).toEqual(ids);
  });

  it.each([
    ['an answer of the wrong shape', { status: 200, body: { error: 'x' } }],
    ['a failed request', { status: 502, body: 'bad gateway' }],
  ])('keeps the held moments after %s, and logs it', async (_, reply) => {
    installRecordingFetch(() => reply);
    const held = [answer[0]];
    const { store } = renderWithProviders(<Moments />, { skips: held as never });
    await waitFor(() =>
      expect(vi.mocked(console.error)).toHaveBeenCalledWith(
        'Не удалось загрузить моменты для пропуска:',
        expect.anything(),
      ),
    );
    expect(store.getState().common.common.skips).toBe(held);
  });

  it('replaces the held moments with those of a fresh answer', async () => {
    installRecordingFetch(() => ({ status: 200, body: answer }));
    const { store } = renderWithProviders(<Moments />, { skips: [] });
    await waitFor(() => expect(store.getState().common.common.skips).toEqual([answer[0]]));
  });

  it.each([
    [59, 1440, 'Момент: 00:59 / 24:00'],
    [3600, 6000, 'Момент: 01:00:00 / 01:40:00'],
  ])('copies the moment at %d s of %d s', (position, duration, first) => {
    const anime = { titles: { russian: 'Ветер' } };
    expect(momentLines(position, duration, anime, { number: 3 }).split('\n')).toEqual([
      first,
      'Аниме: Ветер',
      'Эпизод: 3',
      'Смотри на 127.0.0.1:8790',
    ]);
  });

  it.each([
    [undefined, '+80 (сек)', 160],
    ['30', '+30 (сек)', 110],
    ['5', '+80 (сек)', 160],
  ])('the manual skip with step %s reads %s and seeks to %d from 80 s', (step, label, target) => {
    if (step) setPreference('skipTime', step);
    const seeks: number[] = [];
    render(<ManualSkipButton position={80} seekTo={(seconds) => seeks.push(seconds)} />);
    fireEvent.click(screen.getByRole('button'));
    expect(screen.getByRole('button').textContent).toContain(label);
    expect(seeks).toEqual([target]);
  });
});
