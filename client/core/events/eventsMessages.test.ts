import { describe, expect, it } from 'vitest';

import { eventsAddress } from './eventsAddress';
import { watchDataMessage, type WatchFacts } from './watchDataMessage';

describe('events address', () => {
  it.each([
    ['http://127.0.0.1:8790/api/', 'ws://127.0.0.1:8790/api/events/ws/connect'],
    ['https://api.kivora.net/', 'wss://api.kivora.net/events/ws/connect'],
  ])('of %s is %s', (apiHost, address) => {
    expect(eventsAddress(apiHost)).toBe(address);
  });
});

describe('send_watch_data message', () => {
  const title = {
    id: 42,
    titles: { russian: 'Магическая битва', english: 'Jujutsu Kaisen' },
    uhd: true,
  };
  const episode = { ID: 'e-7', number: 7, anime_id: 42 };
  const voiceOver = { title: 'AniLibria', note: '' };

  it('holds the members in their order, the position rounded to whole seconds', () => {
    expect(watchDataMessage({ title, episode, voiceOver, position: 845.5 })).toBe(
      '{"key":"send_watch_data","value":{"anime_id":42,"episode":7,"translation":"AniLibria",' +
        '"time":846,"agent":"Desktop App","anime_title":"Магическая битва"}}',
    );
  });

  it.each<[string, Partial<WatchFacts>, Record<string, unknown>]>([
    [
      'without a voice-over leaves out the translation',
      { voiceOver: null },
      { translation: undefined },
    ],
    [
      'without a Russian name names the title "???"',
      { title: { id: 42, titles: {} } },
      { anime_title: '???' },
    ],
    [
      'without a title or an episode reports zeros',
      { title: undefined, episode: undefined },
      { anime_id: 0, episode: 0, anime_title: '???' },
    ],
    ['rounds a position below the half down', { position: 14.49 }, { time: 14 }],
  ])('%s', (_, change, expected) => {
    const value = JSON.parse(
      watchDataMessage({ title, episode, voiceOver, position: 100, ...change }),
    ).value;
    for (const [member, memberValue] of Object.entries(expected)) {
      if (memberValue === undefined) expect(value).not.toHaveProperty(member);
      else expect(value[member]).toBe(memberValue);
    }
    expect(value.agent).toBe('Desktop App');
  });
});
