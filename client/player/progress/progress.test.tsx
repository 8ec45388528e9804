import { act } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { EventsChannelContext } from '../../core/events/EventsChannelContext';
import type { EventsChannel } from '../../core/events/eventsChannel';
import type { EpisodeRecord } from '../../core/records/episodeRecord';
import type { TitleRecord } from '../../core/records/titleRecord';
import { setCurrentEpisode } from '../../core/state/commonSlice';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { afterHandOver } from './afterHandOver';
import { useProgressReports, type LivePlayback } from './useProgressReports';

const title = (russian: string) => ({ id: 5, titles: { russian } }) as unknown as TitleRecord;
const episode = (number: number) =>
  ({ id: 50 + number, anime_id: 5, number }) as unknown as EpisodeRecord;
const voiceOver = { id: 2, title: 'AniDUB' };

function Reports({ live, ready = true }: { live: () => LivePlayback; ready?: boolean }) {
  useProgressReports(live, ready);
  return null;
}

describe('progress reports', () => {
  fakeHostForEachTest();
  let sent: string[];
  let live: LivePlayback;
  beforeEach(() => {
    vi.useFakeTimers();
    sent = [];
    live = { position: 61.4, duration: 1440.2, resumed: true };
    // noted the moment it is handed to the network
    vi.stubGlobal('fetch', async (_: string, init: RequestInit) => {
      sent.push(`save ${String(init.body)}`);
      return new Response('{}');
    });
  });
  afterEach(() => vi.useRealTimers());

  const channel = {
    send: async (text: string) => {
      sent.push(`event ${text}`);
    },
  } as unknown as EventsChannel;

  function open({ name = 'Ветер', connected = true, ready = true } = {}) {
    const wrapper = ({ children }: { children: ReactNode }) => (
      <EventsChannelContext.Provider value={{ current: connected ? channel : undefined }}>
        {children}
      </EventsChannelContext.Provider>
    );
    return renderWithProviders(
      <Reports live={() => live} ready={ready} />,
      {
        currentAnime: title(name),
        currentEpisode: episode(3),
        currentTranslation: voiceOver as never,
      },
      { wrapper },
    );
  }
  const wait = (ms: number) => act(async () => vi.advanceTimersByTimeAsync(ms));
  // What was sent of one kind, in order.
  const of = (kind: 'save' | 'event') =>
    sent.filter((line) => line.startsWith(`${kind} `)).map((line) => line.slice(kind.length + 1));

  it('saves, then tells the events channel, every 14.1 s, also while paused', async () => {
    open();
    await wait(14099);
    expect(sent).toEqual([]);
    await wait(1);
    const save = 'save {"anime_id":5,"number":3,"translation":"AniDUB","time":61,"duration":1440}';
    const event =
      'event {"key":"send_watch_data","value":{"anime_id":5,"episode":3,"translation":"AniDUB","time":61,"agent":"Desktop App","anime_title":"Ветер"}}';
    // the save reads the session before it goes; the event waits until it is on its way
    expect(sent).toEqual([save, event]);
    await wait(14100);
    expect(sent).toEqual([save, event, save, event]);
  });

  it('tells the events channel at the tick while the save waits for its answer, and nothing after the screen closed', async () => {
    vi.stubGlobal('fetch', (_: string, init: RequestInit) => {
      sent.push(`save ${String(init.body)}`);
      return new Promise<Response>(() => undefined);
    });
    const { unmount } = open();
    await wait(14100);
    expect(of('save')).toHaveLength(1);
    expect(of('event')).toHaveLength(1);
    unmount();
    await wait(30000);
    expect(sent).toHaveLength(2);
  });

  it.each([
    ['nothing at position 0', { position: 0 }, {}, []],
    ['nothing while a restarted source has not played at its place', { resumed: false }, {}, []],
    ['nothing before the episode belongs to the title', {}, { ready: false }, []],
    ['only the save without an events connection', {}, { connected: false }, ['save']],
  ])('%s', async (_, playback, options, kinds) => {
    live = { ...live, ...playback };
    open(options);
    await wait(14100);
    expect(sent.map((line) => line.split(' ')[0]).sort()).toEqual(kinds);
  });

  it('reports 3599 until the video tells its length, and "???" for a title without a Russian name', async () => {
    live = { position: 10, duration: Number.NaN, resumed: true };
    open({ name: '' });
    await wait(14100);
    expect(JSON.parse(of('save')[0]).duration).toBe(3599);
    expect(JSON.parse(of('event')[0]).value.anime_title).toBe('???');
  });

  it('starts the period anew on a change of episode and reports the new one', async () => {
    const { store, unmount } = open();
    await wait(14100);
    await wait(10000);
    act(() => {
      store.dispatch(setCurrentEpisode(episode(4)));
    });
    await wait(14099);
    expect(sent).toHaveLength(2);
    await wait(1);
    expect(JSON.parse(of('save')[1]).number).toBe(4);
    expect(JSON.parse(of('event')[1]).value.episode).toBe(4);

    unmount();
    await wait(30000);
    expect(sent).toHaveLength(4);
  });

  it('sends nothing when the screen closes within 14.1 s', async () => {
    const { unmount } = open();
    await wait(14000);
    unmount();
    await wait(30000);
    expect(sent).toEqual([]);
  });
});

describe('afterHandOver', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // How `send` goes: hands over after some ms, fails after some ms, or never does either.
  it.each([
    ['handed over after 40 ms, answered much later', { handOverAt: 40, endAt: 60_000 }, 40],
    ['failed at 15 ms before it was handed over', { endAt: 15 }, 15],
    ['held back for good', {}, 3000],
  ])(
    '%s: runs once, at %s',
    async (_, { handOverAt, endAt }: { handOverAt?: number; endAt?: number }, at) => {
      const runs: number[] = [];
      const started = Date.now();
      afterHandOver(
        (onSent) =>
          new Promise<void>((resolve) => {
            if (handOverAt !== undefined) setTimeout(onSent, handOverAt);
            if (endAt !== undefined) setTimeout(resolve, endAt);
          }),
        () => runs.push(Date.now() - started),
        3000,
      );
      await vi.advanceTimersByTimeAsync(70_000);
      expect(runs).toEqual([at]);
    },
  );
});
