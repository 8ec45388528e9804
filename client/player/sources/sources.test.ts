import { beforeEach, describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import {
  installRecordingFetch,
  type FakeAnswer,
  type RecordedRequest,
} from '../../testing/recordingFetch';
import { fetchVideoSources } from './fetchVideoSources';
import { qualityBadge, qualityLabel, qualityName } from './qualities';

fakeHostForEachTest();
quietConsole();

const VS = 'http://127.0.0.1:8790/vs/';
const own = (quality: number, extra: object = {}) => ({
  quality,
  src: `own-${quality}.m3u8`,
  uploader: 'Хикари',
  translation: 'AniDUB',
  id: quality,
  ...extra,
});
const fallback = (quality: number, srcName: string) => ({
  quality: String(quality),
  src: `${srcName}-${quality}`,
  srcName,
});

type Origins = {
  own?: unknown;
  anilibria?: unknown;
  kodik?: unknown;
};

// The error texts of the reports sent, once there are `count` of them.
const sentReports = (requests: RecordedRequest[], count: number) =>
  vi.waitFor(() => {
    const sent = requests
      .filter((r) => origin(r) === 'report')
      .map((r) => JSON.parse(String(r.body)).error as string);
    expect(sent).toHaveLength(count);
    return sent;
  });

// A service answering each origin from the table, recording every request.
function serve(origins: Origins) {
  const pick = (list: unknown): FakeAnswer =>
    list === 'fail' ? { status: 502, body: 'bad gateway' } : { status: 200, body: list ?? [] };
  return installRecordingFetch((request: RecordedRequest) => {
    const url = new URL(request.url);
    if (url.pathname.includes('/kodik/additional/')) return pick(origins.own);
    if (url.searchParams.get('source') === 'kodik') return pick(origins.kodik);
    if (url.pathname.includes('/videos/sources/')) return pick(origins.anilibria);
    return { status: 201, body: {} };
  });
}

const origin = (request: RecordedRequest) => {
  const url = new URL(request.url);
  if (url.pathname.endsWith('/reports/catch/')) return 'report';
  if (url.pathname.includes('/kodik/additional/')) return 'own';
  return url.searchParams.get('source');
};

describe('fetchVideoSources', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [
      'own 1080 for the AniLibria voice-over asks no fall-back',
      'AniLibria',
      { own: [own(1080)] },
      ['own'],
    ],
    [
      'own 576 for AniLibria asks AniLibria but not Kodik',
      'anilibria',
      { own: [own(576)] },
      ['own', 'anilibria'],
    ],
    [
      'AniLibria 720 spares the Kodik request',
      'ANILIBRIA',
      { anilibria: [fallback(720, 'AniLibria')] },
      ['own', 'anilibria'],
    ],
    [
      'AniLibria with only 480 everywhere falls back to Kodik',
      'AniLibria',
      { own: [own(480)] },
      ['own', 'anilibria', 'kodik'],
    ],
    [
      'another voice-over without 576/720/1080 asks Kodik only',
      'AniDUB',
      { own: [own(360)] },
      ['own', 'kodik'],
    ],
    ['another voice-over with own 576 asks nothing more', 'AniDUB', { own: [own(576)] }, ['own']],
  ])('%s', async (_, translation, origins: Origins, expected) => {
    const requests = serve(origins);
    await fetchVideoSources(7, 3, translation, '');
    expect(requests.map(origin)).toEqual(expected);
  });

  it('sends every value as one encoded query value, alt only to the own uploads, and the placeholder address', async () => {
    localStorage.setItem('player_alt_conn', 'true');
    const requests = serve({});
    await fetchVideoSources(7, 3, 'Студия & #1 ?', '');
    const [ownRequest, kodikRequest] = requests.map((r) => new URL(r.url));
    expect(ownRequest.href.startsWith(`${VS}kodik/additional/7/3?`)).toBe(true);
    expect(Object.fromEntries(ownRequest.searchParams)).toEqual({
      translation: 'Студия & #1 ?',
      alt: 'true',
    });
    expect(kodikRequest.href.startsWith(`${VS}videos/sources/7/3?`)).toBe(true);
    const query = Object.fromEntries(kodikRequest.searchParams);
    expect(query).toMatchObject({ translation: 'Студия & #1 ?', source: 'kodik', ip: '0.0.0.0' });
    expect(Object.keys(query)).toEqual(['translation', 'source', 'ip', 'rnd']);
    expect(Number(query.rnd)).toBeGreaterThanOrEqual(0);
    expect(Number(query.rnd)).toBeLessThan(1000);
    expect(Number.isInteger(Number(query.rnd))).toBe(true);
  });

  it('passes a viewer address instead of the placeholder and an empty alt when unset', async () => {
    const requests = serve({});
    await fetchVideoSources(7, 3, 'AniDUB', '10.1.2.3');
    expect(new URL(requests[0].url).searchParams.get('alt')).toBe('');
    expect(new URL(requests[1].url).searchParams.get('ip')).toBe('10.1.2.3');
  });

  it('tags and orders the sources of all origins, highest quality first', async () => {
    serve({
      own: [own(1440), own(360)],
      anilibria: [fallback(720, 'AniLibria')],
      kodik: [fallback(900, 'Kodik')],
    });
    localStorage.clear();
    const sources = await fetchVideoSources(7, 3, 'AniLibria', '');
    expect(sources.map((s) => [s.quality, s.srcName, s.tags])).toEqual([
      [1440, 'kivora', ['Загрузил: Хикари', 'Ультра', 'AniDUB', 'AI']],
      [720, 'AniLibria', ['Хорошее', 'Источник: AniLibria']],
      [360, 'kivora', ['Загрузил: Хикари', 'Низкое', 'AniDUB']],
    ]);
    expect(sources[0]).toMatchObject({ id: 1440, uploader: 'Хикари', src: 'own-1440.m3u8' });
    expect(Object.keys(sources[1]).sort()).toEqual(['quality', 'src', 'srcName', 'tags']);
  });

  it('reports a failing own origin without alt and still tries the fall-backs', async () => {
    localStorage.setItem('player_alt_conn', 'true');
    const requests = serve({ own: 'fail', kodik: [fallback(720, 'Kodik')] });
    const sources = await fetchVideoSources(7, 3, 'AniDUB', '');
    expect(sources.map((s) => s.src)).toEqual(['Kodik-720']);
    const reports = await vi.waitFor(() => {
      const sent = requests.filter((r) => origin(r) === 'report');
      expect(sent).toHaveLength(1);
      return sent.map((r) => JSON.parse(String(r.body)));
    });
    expect(reports).toEqual([
      {
        classification: 'v3_get_sources;',
        error: `kivora; GET ${VS}kodik/additional/7/3?translation=AniDUB&alt=true: статус 502; ${VS}kodik/additional/7/3?translation=AniDUB`,
      },
    ]);
  });

  it('reports failing fall-backs by name and gives an empty list without failing', async () => {
    const requests = serve({ anilibria: 'fail', kodik: 'fail' });
    await expect(fetchVideoSources(7, 3, 'AniLibria', '')).resolves.toEqual([]);
    const reports = await sentReports(requests, 2);
    expect(reports[0]).toMatch(/^anilibria; GET .*статус 502$/);
    expect(reports[1]).toMatch(/^kodik; GET .*статус 502$/);
  });

  it('takes an answer of the wrong shape for a failed origin: reported, logged, nothing from it', async () => {
    const requests = serve({ own: { error: 'x' }, kodik: [720, 'Kodik'] });
    await expect(fetchVideoSources(7, 3, 'AniDUB', '')).resolves.toEqual([]);
    const reports = await sentReports(requests, 2);
    expect(reports[0]).toMatch(/^kivora; Ответ сервиса не похож на список .*; http/);
    expect(reports[1]).toMatch(/^kodik; Ответ сервиса не похож на список/);
    expect(vi.mocked(console.error)).toHaveBeenCalledTimes(2);
  });
});

describe('quality names', () => {
  it.each([
    [240, 'Низкое', '240p', undefined],
    [360, 'Низкое', '360p', undefined],
    [480, 'Среднее', '480p', undefined],
    [576, 'Хорошее', '576p', undefined],
    [720, 'Хорошее', '720p', 'HD'],
    [1080, 'Высокое', '1080p', 'HD'],
    [1440, 'Ультра', '1440p', undefined],
    [2160, 'Ультра-эпическое', '2160p', '4K'],
    [900, '900', '900p', undefined],
  ])('%i is %s, %s, badge %s', (quality, name, label, badge) => {
    expect(qualityName(quality)).toBe(name);
    expect(qualityLabel(quality)).toBe(label);
    expect(qualityBadge(quality)).toBe(badge);
  });
});
