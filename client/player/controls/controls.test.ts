import { describe, expect, it } from 'vitest';

import { activityLevel, activityPhase, msUntilLevel } from './activity';
import { findNextEpisode } from './findNextEpisode';
import { keyEffect } from './keyboard';

const context = {
  position: 100,
  duration: 1440,
  fullscreen: false,
  storedVolume: 75,
  menuOpen: false,
  controlFocused: false,
};

describe('keyEffect', () => {
  it.each([
    ['f', {}, { kind: 'fullscreen' }],
    ['F', {}, { kind: 'fullscreen' }],
    ['а', {}, { kind: 'fullscreen' }],
    ['А', {}, { kind: 'fullscreen' }],
    ['Escape', { fullscreen: true }, { kind: 'fullscreen' }],
    ['Escape', { fullscreen: false }, { kind: 'none' }],
    ['Escape', { menuOpen: true, fullscreen: true }, { kind: 'closeMenu' }],
    ['Escape', { menuOpen: true }, { kind: 'closeMenu' }],
    [' ', {}, { kind: 'playPause' }],
    ['ArrowLeft', { position: 5 }, { kind: 'seek', to: 0 }],
    ['ArrowLeft', {}, { kind: 'seek', to: 90 }],
    ['ArrowRight', { position: 1436 }, { kind: 'seek', to: 1440 }],
    ['ArrowRight', {}, { kind: 'seek', to: 110 }],
    ['ArrowUp', { storedVolume: 98 }, { kind: 'volume', to: 100 }],
    ['ArrowUp', {}, { kind: 'volume', to: 80 }],
    ['ArrowDown', { storedVolume: 3 }, { kind: 'volume', to: 0 }],
    ['ArrowDown', { storedVolume: 50.5 }, { kind: 'volume', to: 45.5 }],
    ['m', {}, { kind: 'volume', to: 0 }],
    ['k', {}, undefined],
    ['Enter', {}, undefined],
    [' ', { controlFocused: true }, { kind: 'control' }],
    ['Enter', { controlFocused: true }, { kind: 'control' }],
    ['ArrowLeft', { controlFocused: true }, { kind: 'seek', to: 90 }],
    ['Escape', { controlFocused: true, menuOpen: true }, { kind: 'closeMenu' }],
  ])('%j with %j gives %j', (key, given, expected) => {
    expect(keyEffect(key, { ...context, ...given })).toEqual(expected);
  });
});

describe('activity level', () => {
  it.each([
    [0, false, 10, 'shown'],
    [2000, false, 2, 'shown'],
    [2250, false, 1, 'shown'],
    [2375, false, 0.5, 'fading'],
    [2500, false, 0, 'hidden'],
    [60_000, false, -230, 'hidden'],
    [60_000, true, 10, 'shown'],
  ])('%i ms after activity (paused %s) is %d, %s', (ms, paused, level, phase) => {
    expect(activityLevel(ms, paused)).toBeCloseTo(level);
    expect(activityPhase(activityLevel(ms, paused))).toBe(phase);
  });

  it('fades from 2.25 s to 2.5 s after the last activity', () => {
    expect([msUntilLevel(1), msUntilLevel(0)]).toEqual([2250, 2500]);
  });
});

describe('findNextEpisode', () => {
  const voiced = (...titles: string[]) =>
    titles.map((title) => ({ translation: { title, note: '' } }));
  const episodes = [
    { ID: 'a', number: 1, translations: voiced('AniDUB', 'AniLibria') },
    { ID: 'b', number: 2, translations: voiced('AniDUB', 'AniLibria') },
    { ID: 'c', number: 3, translations: voiced('AniLibria') },
  ].map((episode) => ({ anime_id: 1, season: 1, picture: '', ...episode }));
  it.each([
    ['the next number in the same voice-over', episodes[0], 'AniDUB', 'b'],
    ['nothing after the last episode', episodes[2], 'AniLibria', undefined],
    ['nothing when the next number lacks the voice-over', episodes[1], 'AniDUB', undefined],
    ['episode 1 without a current episode', undefined, 'AniDUB', 'a'],
  ])('%s', (_, current, voiceOver, expected) => {
    expect(findNextEpisode(current, episodes, voiceOver)?.ID).toBe(expected);
  });
});
