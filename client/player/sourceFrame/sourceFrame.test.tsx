// @vitest-environment-options {"settings":{"navigation":{"disableChildFrameNavigation":true}}}
import { act, fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { TitleRecord } from '../../core/records/titleRecord';
import { followWindowFullscreen } from '../../core/state/followWindowFullscreen';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type RecordedRequest } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { applyFrameMessage, frameOrigin, initialFrameValues } from './frameMessages';
import { SourcePlayerPage } from './SourcePlayerPage';

const FRAME = 'https://kodik.test/player/5';
const title = { id: 5, titles: { russian: 'Ветер' } } as unknown as TitleRecord;

describe('messages of the outside player', () => {
  it.each([
    ['a position', { key: 'kodik_player_time_update', value: 61.6 }, { position: 61.6 }],
    [
      'a duration as numeric text',
      { key: 'kodik_player_duration_update', value: '1440' },
      { duration: 1440 },
    ],
    [
      'the chosen episode and voice-over',
      {
        key: 'kodik_player_current_episode',
        value: { episode: 3, translation: { id: 7, title: 'AniDUB' } },
      },
      { episodeNumber: 3, voiceOver: 'AniDUB' },
    ],
    ['a position that is no number', { key: 'kodik_player_time_update', value: 'soon' }, {}],
    [
      'an episode without a voice-over',
      { key: 'kodik_player_current_episode', value: { episode: 3 } },
      {},
    ],
    ['another key', { key: 'kodik_player_pause', value: 1 }, {}],
    ['data that is no object', 'kodik_player_time_update', {}],
  ])('%s', (_, data, change) => {
    expect(applyFrameMessage(initialFrameValues, data)).toEqual({
      ...initialFrameValues,
      ...change,
    });
  });

  it.each([
    [FRAME, 'https://kodik.test'],
    ['http://127.0.0.1:8080/vs/kodik/player/5', 'http://127.0.0.1:8080'],
    ['javascript:parent.alert(1)', null],
    ['not an address', null],
  ])('the frame address %s has the origin %s', (address, origin) => {
    expect(frameOrigin(address)).toBe(origin);
  });
});

describe('SourcePlayerPage', () => {
  fakeHostForEachTest();
  quietConsole();
  let requests: RecordedRequest[];
  beforeEach(() => {
    vi.useFakeTimers();
    requests = installRecordingFetch((request) =>
      request.url.endsWith('videos/kodiklink/5') ? { status: 200, body: FRAME } : undefined,
    );
  });
  afterEach(() => vi.useRealTimers());

  const saves = () =>
    requests
      .filter((request) => request.url.endsWith('episodes/saves/save'))
      .map((request) => JSON.parse(String(request.body)));

  async function openPage(fullscreen = false) {
    const page = renderWithProviders(<SourcePlayerPage />, { currentAnime: title, fullscreen });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const frame = page.container.querySelector('iframe') as HTMLIFrameElement;
    const post = (
      data: unknown,
      source: unknown = frame.contentWindow,
      origin = 'https://kodik.test',
    ) =>
      act(() => {
        window.dispatchEvent(
          new MessageEvent('message', { data, origin, source: source as Window }),
        );
      });
    return { ...page, frame, post };
  }

  it('shows the address the service gives for the title below the title bar', async () => {
    const { frame, container } = await openPage();
    expect(requests[0].url).toMatch(/videos\/kodiklink\/5$/);
    expect(frame.getAttribute('src')).toBe(FRAME);
    expect(frame.className).toBe('iframe_player');
    expect(container.querySelector('.iframe_player_overlay_fullscreen')).not.toBeNull();
  });

  it('fills the window in full screen', async () => {
    const { frame, container } = await openPage(true);
    expect(frame.className).toBe('iframe_player fullscreen');
    expect(container.querySelector('.iframe_player_overlay')?.className).toBe(
      'iframe_player_overlay fullscreen',
    );
  });

  it('saves every 14.1 s only after a position, with episode 1 and "Русский" until the player reports', async () => {
    const { post } = await openPage();
    await act(async () => vi.advanceTimersByTimeAsync(14100));
    expect(saves()).toEqual([]);

    await post({ key: 'kodik_player_duration_update', value: '1440' });
    await post({ key: 'kodik_player_time_update', value: 61.6 });
    await act(async () => vi.advanceTimersByTimeAsync(14100));
    expect(saves()).toEqual([
      { anime_id: 5, number: 1, translation: 'Русский', time: 62, duration: 1440 },
    ]);

    await post({
      key: 'kodik_player_current_episode',
      value: { episode: 4, translation: { title: 'AniDUB' } },
    });
    await act(async () => vi.advanceTimersByTimeAsync(14099));
    expect(saves()).toHaveLength(1);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(saves()[1]).toEqual({
      anime_id: 5,
      number: 4,
      translation: 'AniDUB',
      time: 62,
      duration: 1440,
    });
  });

  it("counts the messages of the frame's own window, whatever their origin, and no others", async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { post } = await openPage();
    await post({ key: 'kodik_player_time_update', value: 30 });
    await post({ key: 'kodik_player_time_update', value: 999 }, window);
    await post(
      {
        key: 'kodik_player_current_episode',
        value: { episode: 9, translation: { title: 'Чужая' } },
      },
      null,
    );
    // the outside player moved to a mirror after a redirect
    await post(
      { key: 'kodik_player_duration_update', value: 1500 },
      undefined,
      'https://m.kodik.test',
    );
    await post(
      { key: 'kodik_player_duration_update', value: 1440 },
      undefined,
      'https://m.kodik.test',
    );
    await act(async () => vi.advanceTimersByTimeAsync(14100));
    expect(saves()).toEqual([
      { anime_id: 5, number: 1, translation: 'Русский', time: 30, duration: 1440 },
    ]);
    expect(warn.mock.calls).toEqual([
      ['Плеер в рамке пишет с https://m.kodik.test, а открыт с https://kodik.test'],
    ]);
  });

  it('toggles full screen from the hotspot, the flag following the window', async () => {
    const { container, store } = await openPage();
    const stopFollowing = followWindowFullscreen(store.dispatch);
    fireEvent.click(container.querySelector('.iframe_player_overlay_fullscreen')!);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(store.getState().common.common.fullscreen).toBe(true);
    stopFollowing();
  });
});
