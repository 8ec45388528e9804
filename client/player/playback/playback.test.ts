import { describe, expect, it } from 'vitest';

import { clearSourceBuffer } from './clearSourceBuffer';
import { engineErrorAction } from './engineErrorAction';
import { seekTarget } from './seekTarget';
import { freshStallState, stallNudgeTarget, type PlaybackSample } from './stallWatchdog';

describe('engineErrorAction', () => {
  it.each([
    [
      true,
      'networkError',
      'manifestLoadError',
      { message: 'Произошла ошибка сети.', log: 'Network error' },
    ],
    [
      true,
      'mediaError',
      'bufferStalledError',
      { message: 'Произошла ошибка загрузки.', log: 'Media error', then: 'recoverMediaError' },
    ],
    [true, 'muxError', 'fragParsingError', { then: 'destroyEngine' }],
    [true, 'otherError', 'internalException', { then: 'destroyEngine' }],
    [
      false,
      'mediaError',
      'bufferFullError',
      {
        warn: 'Buffer full error encountered, attempting to recover',
        then: 'clearBufferAndRestart',
      },
    ],
    [false, 'otherError', 'bufferFullError', {}],
    [false, 'mediaError', 'bufferStalledError', {}],
    [false, 'networkError', 'fragLoadError', {}],
  ])('fatal %s %s %s', (fatal, type, details, expected) => {
    expect(engineErrorAction({ fatal, type, details })).toEqual(expected);
  });
});

// A source buffer that, like the browser's, is busy for a moment after each removal and refuses
// another one meanwhile.
class BusyBuffer extends EventTarget {
  updating = false;
  removed: [number, number][] = [];
  constructor(private ranges: [number, number][]) {
    super();
  }
  get buffered() {
    const ranges = this.ranges;
    return {
      length: ranges.length,
      start: (i: number) => ranges[i][0],
      end: (i: number) => ranges[i][1],
    };
  }
  abort() {}
  remove(start: number, end: number) {
    if (this.updating) throw new DOMException('still updating', 'InvalidStateError');
    this.updating = true;
    this.removed.push([start, end]);
    setTimeout(() => {
      this.ranges = this.ranges.filter(([from]) => from !== start);
      this.updating = false;
      this.dispatchEvent(new Event('updateend'));
    }, 5);
  }
}

describe('clearSourceBuffer', () => {
  it('removes every buffered range, waiting for each removal to end', async () => {
    const buffer = new BusyBuffer([
      [0, 10],
      [20, 30],
      [40, 45],
    ]);
    await clearSourceBuffer(buffer as unknown as SourceBuffer);
    expect(buffer.removed).toEqual([
      [0, 10],
      [20, 30],
      [40, 45],
    ]);
    expect(buffer.buffered.length).toBe(0);
  });

  it('fails when the buffer reports an error during a removal', async () => {
    const buffer = new BusyBuffer([[0, 10]]);
    buffer.remove = function () {
      this.updating = true;
      setTimeout(() => this.dispatchEvent(new Event('error')), 5);
    };
    await expect(clearSourceBuffer(buffer as unknown as SourceBuffer)).rejects.toThrow();
  });
});

describe('seekTarget', () => {
  it.each([
    [12.4, 3599, 12],
    [12.5, 3599, 13],
    [-4, 3599, 0],
    [5000, 3599, 3599],
    [1500, 1440, 1440],
    ['12', 3599, undefined],
    [NaN, 3599, undefined],
    [undefined, 3599, undefined],
  ])('%s within %i lands on %s', (target, duration, expected) => {
    expect(seekTarget(target, duration)).toBe(expected);
  });
});

describe('stall watchdog', () => {
  const sample = (time: number, extra: Partial<PlaybackSample> = {}): PlaybackSample => ({
    started: true,
    time,
    paused: false,
    seeking: false,
    ended: false,
    buffered: [[0, 30]],
    ...extra,
  });
  const looks = (samples: PlaybackSample[]) => {
    const state = freshStallState();
    return samples.map((s) => stallNudgeTarget(state, s));
  };

  it.each([
    [
      'progressing playback is left alone',
      [sample(1), sample(2), sample(3)],
      [undefined, undefined, undefined],
    ],
    [
      'a paused element is left alone',
      [sample(5, { paused: true }), sample(5, { paused: true }), sample(5, { paused: true })],
      [undefined, undefined, undefined],
    ],
    [
      'standing with data ahead is nudged on the second still look',
      [sample(5), sample(5), sample(5)],
      [undefined, undefined, 5.1],
    ],
    [
      'standing in a hole jumps to the next range',
      [
        sample(12, {
          buffered: [
            [0, 12],
            [12.6, 30],
          ],
        }),
        sample(12, {
          buffered: [
            [0, 12],
            [12.6, 30],
          ],
        }),
        sample(12, {
          buffered: [
            [0, 12],
            [12.6, 30],
          ],
        }),
      ],
      [undefined, undefined, 12.6],
    ],
    [
      'standing before data far ahead waits instead of leaping over unseen minutes',
      [
        sample(12, {
          buffered: [
            [0, 12],
            [300, 330],
          ],
        }),
        sample(12, {
          buffered: [
            [0, 12],
            [300, 330],
          ],
        }),
        sample(12, {
          buffered: [
            [0, 12],
            [300, 330],
          ],
        }),
      ],
      [undefined, undefined, undefined],
    ],
    [
      'standing at the end of all data waits for loading',
      [sample(30), sample(30), sample(30)],
      [undefined, undefined, undefined],
    ],
    [
      'a source that has not played yet is starting, not stalled',
      [sample(0, { started: false }), sample(0, { started: false }), sample(0, { started: false })],
      [undefined, undefined, undefined],
    ],
    [
      'a seek waiting for data not yet loaded is not a stall',
      [sample(35, { seeking: true }), sample(35, { seeking: true }), sample(35, { seeking: true })],
      [undefined, undefined, undefined],
    ],
    [
      'a seek hanging over buffered data is asked again, paused or not, started or not',
      [
        sample(0.12, { seeking: true, started: false }),
        sample(0.12, { seeking: true, started: false }),
        sample(0.12, { seeking: true, started: false, paused: true }),
        sample(0.12, { seeking: true, started: false }),
      ],
      [undefined, undefined, 0.12, undefined],
    ],
  ])('%s', (_, samples, expected) => {
    expect(looks(samples)).toEqual(expected);
  });
});
