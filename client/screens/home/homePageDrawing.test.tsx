import { act, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { TitleRecord } from '../../core/records/titleRecord';
import { addHomeBlock } from '../../core/state/commonSlice';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { HomePage } from './HomePage';

const host = fakeHostForEachTest();
quietConsole();

// An IntersectionObserver that reports only when the test says an element came near.
function installObservers() {
  const observers: {
    callback: IntersectionObserverCallback;
    options?: IntersectionObserverInit;
    targets: Element[];
  }[] = [];
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      private readonly record;
      constructor(callback: IntersectionObserverCallback, options?: IntersectionObserverInit) {
        this.record = { callback, options, targets: [] as Element[] };
        observers.push(this.record);
      }
      observe(target: Element) {
        this.record.targets.push(target);
      }
      disconnect() {
        this.record.targets = [];
      }
    },
  );
  const watching = (list: Element) =>
    observers.filter((o) => o.targets.some((target) => list.contains(target)));
  const comeNear = (list: Element) =>
    act(() => {
      for (const observer of watching(list)) {
        const entries = observer.targets.map((target) => ({ target, isIntersecting: true }));
        observer.callback(
          entries as unknown as IntersectionObserverEntry[],
          observer as unknown as IntersectionObserver,
        );
      }
    });
  return { watching, comeNear };
}

const titles = (from: number) =>
  Array.from({ length: 15 }, (_, i) => ({
    id: from + i,
    titles: { russian: `Название ${from + i}` },
  }));

describe('the home page', () => {
  it('asks for all four lists at once but draws cards only of the lists that have come near the view', async () => {
    const observers = installObservers();
    // The ongoing list's request fails: it has no titles until the test gives it some.
    const requests = installRecordingFetch((request) => {
      if (request.url.includes('ongoing')) return 'no answer';
      const n = ['in_rotate', 'uhd', 'ongoing', 'score_start=9'].findIndex((part) =>
        request.url.includes(part),
      );
      return { status: 200, body: titles(100 * (n + 1)) };
    });
    const { container, store } = renderWithProviders(
      <div style={{ overflowY: 'auto' }} data-testid="scroller">
        <HomePage />
      </div>,
    );

    await waitFor(() => expect(host.files.has('home_3.json')).toBe(true));
    expect(requests.map((request) => new URL(request.url).search)).toEqual([
      '?size=15&page=0&in_rotate=true',
      '?size=15&page=0&uhd=true',
      '?size=15&page=0&score_start=7&status=ongoing&kind=tv',
      '?size=15&page=0&score_start=9',
    ]);
    const lists = [...container.querySelectorAll('[data-home-list]')];
    const cards = () => lists.map((list) => list.querySelectorAll('.title-card').length);
    const placesHeld = () => lists.map((list) => !!list.querySelector('.drawn-near-view-place'));
    expect(cards()).toEqual([0, 0, 0, 0]);
    const scroller = screen.getByTestId('scroller');
    for (const list of lists) {
      expect(observers.watching(list).map((observer) => observer.options?.root)).toEqual([
        scroller,
      ]);
    }

    observers.comeNear(lists[3]);
    observers.comeNear(lists[2]);
    expect(cards()).toEqual([0, 0, 0, 6]);
    expect(placesHeld()).toEqual([true, true, true, false]);
    expect(lists[3].querySelector('.title-card-name')?.textContent).toBe('Название 400');
    expect(observers.watching(lists[3])).toEqual([]);

    act(() => {
      store.dispatch(addHomeBlock({ title: 'Онгоинги', animes: titles(300) as TitleRecord[] }));
    });
    expect(cards()).toEqual([0, 0, 6, 6]);
  });
});
