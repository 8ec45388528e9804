import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { automaticActionOf, readHistory, SkipOffers, type SkipLive } from './skipOffers';

const OPENING = { id: 1, from: 0, to: 90, momentType: 'Опенинг' };
const ENDING = { id: 2, from: 300, to: 390, momentType: 'Эндинг' };

describe('skip offers', () => {
  let live: SkipLive;
  let seeks: number[];
  let stored: string[];
  beforeEach(() => {
    vi.useFakeTimers();
    live = { position: 1, duration: 1440, paused: false, buffering: false };
    seeks = [];
    stored = [];
  });
  afterEach(() => vi.useRealTimers());

  const open = (history: string) =>
    new SkipOffers(readHistory(history), {
      live: () => live,
      seekTo: (seconds) => seeks.push(seconds),
      storeHistory: (text) => stored.push(text),
      onChange: () => undefined,
    });
  const at = (module: SkipOffers, position: number, skips: object[] = [OPENING, ENDING]) => {
    live.position = position;
    module.positionChanged(position, skips as Record<string, unknown>[]);
    return module.offered?.id;
  };

  it.each([
    ['nothing at position 0', [0], [undefined]],
    ['a moment from 0 s at the first position after 0', [0.25], [1]],
    ['a moment from 300 s from 298 s, not at 297.9 s', [297.9, 298, 390], [undefined, 2, 2]],
    ['gone once the position passed its end', [50, 91], [1, undefined]],
    ['not again when seeking back into it', [50, 120, 60], [1, undefined, undefined]],
  ])('offers %s', (_, positions, offered) => {
    const module = open('');
    expect(positions.map((position) => at(module, position))).toEqual(offered);
  });

  it('of two overlapping moments offers the one earlier in the list', () => {
    const module = open('');
    expect(at(module, 20, [{ ...OPENING, id: 7, from: 10 }, OPENING])).toBe(7);
  });

  it.each([
    ['', ''],
    ['skip', ''],
    ['skip,skip,no_skip', 'skip'],
    ['no_skip,no_skip', 'no_skip'],
    ['no_skip,skip', ''],
    [',skip,,skip', 'skip'],
    ['later,later', ''],
  ])('history "%s" gives the automatic action "%s"', (history, action) => {
    expect(automaticActionOf(readHistory(history))).toBe(action);
  });

  it.each([
    ['watch', '', 'no_skip'],
    ['skip', 'no_skip,skip', 'skip,no_skip,skip'],
    ['skip', 'skip,skip,no_skip', 'skip,skip,skip'],
  ])('a press of %s after history "%s" stores "%s"', (press, history, text) => {
    const module = open(history);
    at(module, 10);
    module[press as 'watch' | 'skip']();
    expect(stored).toEqual([text]);
    expect(seeks).toEqual(press === 'skip' ? [90] : []);
  });

  it('two skips in one opening from an empty history both store "skip" alone', () => {
    const module = open('');
    at(module, 10);
    module.skip();
    at(module, 299);
    module.skip();
    expect(stored).toEqual(['skip', 'skip']);
  });

  it('skips by itself after the 5 s countdown, holding while paused or buffering', () => {
    const module = open('skip,skip,no_skip');
    at(module, 10);
    expect(module.automaticAction).toBe('skip');
    vi.advanceTimersByTime(2000);
    live.paused = true;
    vi.advanceTimersByTime(10000);
    live.paused = false;
    live.buffering = true;
    vi.advanceTimersByTime(10000);
    live.buffering = false;
    expect(module.countdown).toBe(3000);
    expect(seeks).toEqual([]);
    vi.advanceTimersByTime(2990);
    expect(seeks).toEqual([]);
    vi.advanceTimersByTime(10);
    expect(seeks).toEqual([90]);
    expect(stored).toEqual(['skip,skip,skip']);
    expect(module.automaticAction).toBe('');

    at(module, 299);
    expect(module.automaticAction).toBe('skip');
    vi.advanceTimersByTime(5000);
    expect(seeks).toEqual([90, 390]);
  });

  it('watches a moment pressed during an automatic skip and never skips it', () => {
    const module = open('skip,skip');
    at(module, 10);
    vi.advanceTimersByTime(1000);
    module.watch();
    expect(module.automaticAction).toBe('');
    vi.advanceTimersByTime(10000);
    expect(seeks).toEqual([]);
    expect(stored).toEqual(['no_skip,skip,skip']);
    expect(at(module, 11)).toBeUndefined();
  });

  it('drops the countdown once the position has left the moment', () => {
    const module = open('skip,skip');
    at(module, 0.2);
    expect(module.automaticAction).toBe('skip');
    at(module, 120);
    vi.advanceTimersByTime(10000);
    expect([seeks, stored, module.automaticAction]).toEqual([[], [], '']);
    at(module, 298);
    vi.advanceTimersByTime(5000);
    expect(seeks).toEqual([390]);
  });

  it('watches by itself after the countdown with a "no_skip" history', () => {
    const module = open('no_skip,no_skip');
    at(module, 10);
    vi.advanceTimersByTime(5000);
    expect(stored).toEqual(['no_skip,no_skip,no_skip']);
    expect(at(module, 11)).toBeUndefined();
  });

  it('offers a moment without an id once, and neither button acts on it', () => {
    const module = open('');
    const noId = { from: 0, to: 90, momentType: 'Опенинг' };
    expect(at(module, 10, [noId])).toBeUndefined();
    expect(module.offered).toBe(noId);
    module.skip();
    module.watch();
    expect([seeks, stored]).toEqual([[], []]);
  });
});
