import { describe, expect, it, vi } from 'vitest';

import { readTitleRecord, type TitleRecord } from '../../core/records/titleRecord';
import { initialCommonFields, setPageProps } from '../../core/state/commonSlice';
import { selectCurrentAnime } from '../../core/state/selectors';
import { createAppStore } from '../../core/state/store';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { averageColour, imageAverageColour, samplingSize } from './averageColour';
import { darkenColour } from './darkenColour';
import { loadTitle } from './loadTitle';
import { isRestrictedCountry, RESTRICTED_COUNTRIES } from './restrictedCountries';

describe('darkenColour', () => {
  it.each<[string | undefined, number | undefined, string]>([
    ['#808080', 30, 'rgb(51, 51, 51)'],
    ['#101010', 30, 'rgb(0, 0, 0)'],
    ['#ff8040', 33, 'rgb(171, 44, 0)'],
    ['#000', 30, 'rgb(0, 0, 0)'],
    ['', 30, ''],
    [undefined, 30, ''],
    ['#808080', 0, ''],
    ['#808080', undefined, ''],
  ])('%j darkened by %j gives %j', (colour, percent, expected) => {
    expect(darkenColour(colour, percent)).toBe(expected);
  });
});

describe('isRestrictedCountry', () => {
  it.each<[string | null | undefined, boolean]>([
    ['kz', true],
    ['KZ', true],
    ['Ru', true],
    ['FI', false],
    ['us', false],
    ['', true],
    [null, true],
    [undefined, true],
  ])('%j gives %j', (country, expected) => {
    expect(isRestrictedCountry(country)).toBe(expected);
  });

  it('lists the ten countries in their order', () => {
    expect(RESTRICTED_COUNTRIES).toEqual(['AZ', 'AM', 'BY', 'KZ', 'KG', 'MD', 'RU', 'UA', 'TJ', 'UZ']);
  });
});

describe('poster colour', () => {
  const pixel = (r: number, g: number, b: number, a: number) => [r, g, b, a];

  it.each([
    ['opaque red and black', [...pixel(255, 0, 0, 255), ...pixel(0, 0, 0, 255)], '#b40000'],
    ['opaque grey', [...pixel(128, 128, 128, 255), ...pixel(128, 128, 128, 255)], '#808080'],
    ['white over a half-transparent black', [...pixel(255, 255, 255, 255), ...pixel(0, 0, 0, 128)], '#d0d0d0'],
    ['a transparent pixel beside blue', [...pixel(255, 0, 0, 0), ...pixel(0, 0, 200, 255)], '#0000c8'],
    ['fully transparent', [...pixel(255, 255, 255, 0)], '#000000'],
  ])('of %s is %s', (_, pixels, expected) => {
    expect(averageColour(Uint8ClampedArray.from(pixels))).toBe(expected);
  });

  it.each([
    [300, 400, 75, 100],
    [400, 300, 100, 75],
    [640, 360, 100, 56],
    [80, 60, 80, 60],
    [2000, 100, 2000, 100],
  ])('a %i × %i image is sampled at %i × %i', (width, height, sampledWidth, sampledHeight) => {
    expect(samplingSize(width, height)).toEqual({ width: sampledWidth, height: sampledHeight });
  });

  const image = { naturalWidth: 300, naturalHeight: 400 } as HTMLImageElement;
  const canvasReading = (getImageData: () => { data: Uint8ClampedArray }) => {
    const drawn: number[][] = [];
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
      drawImage: (_: unknown, x: number, y: number, width: number, height: number) => drawn.push([x, y, width, height]),
      getImageData,
    } as unknown as RenderingContext);
    return drawn;
  };

  it('reads the image drawn at its sampling size', () => {
    const drawn = canvasReading(() => ({ data: Uint8ClampedArray.from(pixel(10, 200, 30, 255)) }));
    expect(imageAverageColour(image)).toBe('#0ac81e');
    expect(drawn).toEqual([[0, 0, 75, 100]]);
    vi.restoreAllMocks();
  });

  it('is black when the pixels cannot be read', () => {
    canvasReading(() => {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    });
    expect(imageAverageColour(image)).toBe('#000000');
    vi.restoreAllMocks();
    expect(imageAverageColour({ naturalWidth: 0, naturalHeight: 0 } as HTMLImageElement)).toBe('#000000');
  });
});

describe('loading the title', () => {
  const host = fakeHostForEachTest();
  quietConsole();

  // The service answers anime/ids when the test lets it, per title id.
  function gatedService() {
    const gates = new Map<number, () => void>();
    const requested: number[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      const id = Number(new URL(url).searchParams.get('ids'));
      requested.push(id);
      await new Promise<void>((open) => gates.set(id, open));
      return new Response(JSON.stringify([{ id, titles: { russian: `свежий ${id}` } }]));
    });
    const answer = async (id: number) => {
      await vi.waitFor(() => expect(gates.has(id)).toBe(true));
      gates.get(id)!();
    };
    return { answer, requested };
  }

  const storeOnPage = (id: number, currentAnime?: TitleRecord) =>
    createAppStore({ common: { common: { ...initialCommonFields, pageProps: { id }, currentAnime } } });

  it('shows the cached title at once, then the service one, and keeps it in the cache', async () => {
    host.files.set('animes.json', JSON.stringify([{ id: 5, titles: { russian: 'из кэша' } }]));
    const service = gatedService();
    const store = storeOnPage(5);
    const loading = store.dispatch(loadTitle(5));
    await vi.waitFor(() => expect(selectCurrentAnime(store.getState())).toMatchObject({ titles: { russian: 'из кэша' } }));
    await service.answer(5);
    await loading;
    expect(selectCurrentAnime(store.getState())).toMatchObject({ titles: { russian: 'свежий 5' } });
    await host.idle();
    expect(host.readFile('animes.json')).toEqual([{ id: 5, titles: { russian: 'свежий 5' } }]);
  });

  it('drops a late answer for a title the page has left, but caches it', async () => {
    const service = gatedService();
    const store = storeOnPage(1);
    const first = store.dispatch(loadTitle(1));
    store.dispatch(setPageProps({ id: 2 }));
    const second = store.dispatch(loadTitle(2));
    await service.answer(2);
    await second;
    await service.answer(1);
    await first;
    expect(selectCurrentAnime(store.getState())).toMatchObject({ id: 2 });
    await host.idle();
    expect((host.readFile('animes.json') as { id: number }[]).map((title) => title.id).sort()).toEqual([1, 2]);
  });

  it('keeps a title that is already current without asking again', async () => {
    const service = gatedService();
    const shown = readTitleRecord({ id: 3, titles: { russian: 'уже здесь' } });
    const store = storeOnPage(3, shown);
    await store.dispatch(loadTitle(3));
    expect(selectCurrentAnime(store.getState())).toBe(shown);
    expect(service.requested).toEqual([]);
  });
});
