import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { TitleRecord } from '../../core/records/titleRecord';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { compareVoiceOvers } from './compareVoiceOvers';
import { EpisodeList } from './EpisodeList';
import { QualityList } from './QualityList';
import { VoiceOverList } from './VoiceOverList';

fakeHostForEachTest();
quietConsole();

describe('compareVoiceOvers', () => {
  it.each([
    [
      'preferred studios first, the rest in the service order',
      ['SHIZA', 'AniDUB', 'Субтитры', 'ANILIBRIA', 'Studio Band'],
      ['AniDUB', 'ANILIBRIA', 'Studio Band', 'SHIZA', 'Субтитры'],
    ],
    [
      'no preferred studio keeps the service order',
      ['SHIZA', 'Dream Cast', 'AniStar'],
      ['SHIZA', 'Dream Cast', 'AniStar'],
    ],
    ['ТО Дубляжная counts as preferred', ['AniStar', 'ТО Дубляжная'], ['ТО Дубляжная', 'AniStar']],
  ])('%s', (_, titles, expected) => {
    expect(
      titles
        .map((title) => ({ title }))
        .sort(compareVoiceOvers)
        .map((v) => v.title),
    ).toEqual(expected);
  });
});

const voiced = (...titles: string[]) =>
  titles.map((title) => ({
    translation: { title, note: title === 'Субтитры' ? 'subtitles' : '' },
  }));
const episodes = [5, 6, 7].map((number) => ({
  ID: `e${number}`,
  number,
  season: 1,
  anime_id: 9,
  picture: '',
  translations: voiced('Субтитры', 'AniDUB'),
}));
const marks = [
  { anime_id: 9, episode: 6, translation: 'Субтитры', quality: 2160 },
  { anime_id: 9, episode: 5, translation: 'AniDUB', quality: 1080 },
];

describe('episode and voice-over lists', () => {
  it('numbers entries by position, marks only the current voice-over of each episode, and picks an episode', async () => {
    installRecordingFetch(() => ({ status: 200, body: marks }));
    const { store } = renderWithProviders(<EpisodeList />, {
      currentAnime: { id: 9 } as TitleRecord,
      currentEpisodes: episodes,
      currentEpisode: episodes[0],
      currentTranslation: { title: 'AniDUB', note: '' },
    });
    const entries = await screen.findAllByRole('button');
    expect(entries.map((e) => e.querySelector('.episode_button_pre')?.textContent)).toEqual([
      '1',
      '2',
      '3',
    ]);
    expect(entries[0].textContent).toContain('5 эпизод');
    await screen.findByText('1080p');
    expect(entries[0].className).toContain('active');
    expect(entries[0].textContent).toContain('Выбрано');
    expect(screen.queryByText('4K')).toBeNull();
    fireEvent.click(entries[2]);
    expect(store.getState().common.common.currentEpisode).toBe(episodes[2]);
  });

  it('orders voice-overs, marks them across episodes and remembers the choice for the title', async () => {
    installRecordingFetch(() => ({ status: 200, body: marks }));
    const { store } = renderWithProviders(<VoiceOverList />, {
      currentAnime: { id: 9 } as TitleRecord,
      currentEpisodes: episodes,
      currentEpisode: episodes[0],
      currentTranslation: { title: 'AniDUB', note: '' },
    });
    const entries = await screen.findAllByRole('button');
    expect(entries.map((e) => e.querySelector('.episode_button_info_title')?.textContent)).toEqual([
      'AniDUB',
      'Субтитры',
    ]);
    await screen.findByText('4K');
    expect(entries[1].textContent).toContain('Субтитры');
    expect(entries[0].textContent).toContain('Озвучка');
    fireEvent.click(entries[1]);
    expect(store.getState().common.common.currentTranslation).toMatchObject({ title: 'Субтитры' });
    expect(localStorage.getItem('translation_9')).toBe('Субтитры');
  });

  it('shows no marks when the mark list fails', async () => {
    installRecordingFetch(() => ({ status: 500 }));
    renderWithProviders(<VoiceOverList />, {
      currentAnime: { id: 9 } as TitleRecord,
      currentEpisode: episodes[0],
    });
    expect(await screen.findAllByRole('button')).toHaveLength(2);
    expect(screen.queryByText('4K')).toBeNull();
  });
});

describe('QualityList', () => {
  it('lists sources of equal quality, marks the current one by address and hands over the pick', () => {
    const sources = [
      { quality: 720, src: 'a', srcName: 'kivora', tags: ['Загрузил: X', 'Хорошее'] },
      { quality: 720, src: 'b', srcName: 'Kodik', tags: [] },
    ];
    const picked: unknown[] = [];
    renderWithProviders(<QualityList pick={(s) => picked.push(s)} />, {
      currentQualities: sources,
      currentQuality: sources[1],
    });
    const entries = screen.getAllByRole('button');
    expect(entries.map((e) => e.className)).toEqual([
      'qua_button button',
      'qua_button button active',
    ]);
    expect([...entries[0].querySelectorAll('.tags p')].map((p) => p.textContent)).toEqual([
      'Загрузил: X',
      'Хорошее',
    ]);
    expect(entries[1].querySelector('.tags')).toBeNull();
    fireEvent.click(entries[0]);
    expect(picked).toEqual([sources[0]]);
  });
});
