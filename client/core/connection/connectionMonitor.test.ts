import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ConnectionMonitor, PROBE_TIMEOUT_MS } from './connectionMonitor';

// A probe the test answers: each call waits until `answer(true | false)`.
function controlledProbe() {
  const pending: ((answered: boolean) => void)[] = [];
  const probe = vi.fn(() => new Promise<boolean>((resolve) => pending.push(resolve)));
  const answer = async (answered: boolean) => {
    pending.shift()?.(answered);
    await vi.advanceTimersByTimeAsync(0);
  };
  return { probe, answer };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the connection monitor', () => {
  it('probes with pauses of 1, 2, 4 … at most 30 s until the service answers, then stops', async () => {
    const { probe, answer } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    const states: string[] = [];
    monitor.subscribe(() => states.push(monitor.state));

    monitor.reportNoAnswer();
    monitor.reportNoAnswer();
    expect(states).toEqual(['unreachable']);

    const pauses = [1000, 2000, 4000, 8000, 16000, 30000, 30000];
    for (const [index, pause] of pauses.entries()) {
      await vi.advanceTimersByTimeAsync(pause - 1);
      expect(probe).toHaveBeenCalledTimes(index);
      await vi.advanceTimersByTimeAsync(1);
      expect(probe).toHaveBeenCalledTimes(index + 1);
      await answer(false);
    }
    expect(monitor.state).toBe('unreachable');

    await vi.advanceTimersByTimeAsync(30000);
    await answer(true);
    expect(states).toEqual(['unreachable', 'reachable']);
    expect(monitor.reconnects).toBe(1);
    await vi.advanceTimersByTimeAsync(120000);
    expect(probe).toHaveBeenCalledTimes(pauses.length + 1);
  });

  it('starts the pauses from 1 s again after a return that held, and grows them on a quick relapse', async () => {
    const { probe, answer } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(1000);
    await answer(false);
    monitor.reportAnswer();

    // Lost again at once: the next probe waits longer than the last pause.
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(3999);
    expect(probe).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(probe).toHaveBeenCalledTimes(2);
    await answer(true);

    // Lost after 30 s of answers: from 1 s again.
    await vi.advanceTimersByTimeAsync(30000);
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(1000);
    expect(probe).toHaveBeenCalledTimes(3);
  });

  it('an answer to a request sent before the service was lost does not count as its return', async () => {
    const { probe } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    const sentBefore = monitor.mark;
    monitor.reportNoAnswer();
    monitor.reportAnswer(sentBefore);
    expect(monitor.state).toBe('unreachable');
    const sentAfter = monitor.mark;
    monitor.reportAnswer(sentAfter);
    expect(monitor.state).toBe('reachable');
    expect(monitor.reconnects).toBe(1);
  });

  it('an answer to any request ends the probing; a probe that was under way reports nothing', async () => {
    const { probe, answer } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(1000);
    monitor.reportAnswer();
    await answer(false);
    expect(monitor.state).toBe('reachable');
    await vi.advanceTimersByTimeAsync(60000);
    expect(probe).toHaveBeenCalledTimes(1);
  });

  it('probes at once on focus while unreachable, and then waits the next pause', async () => {
    const { probe, answer } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    monitor.probeNow();
    expect(probe).not.toHaveBeenCalled();

    monitor.reportNoAnswer();
    monitor.probeNow();
    expect(probe).toHaveBeenCalledTimes(1);
    await answer(false);
    await vi.advanceTimersByTimeAsync(1999);
    expect(probe).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(probe).toHaveBeenCalledTimes(2);
    await answer(true);
    expect(monitor.state).toBe('reachable');
  });

  it.each([
    [true, 'reachable', 0],
    [false, 'unreachable', 1],
  ] as const)(
    'a suspicion probes at once; a probe answered %s leaves it %s',
    async (answered, state, probesLater) => {
      const { probe, answer } = controlledProbe();
      const monitor = new ConnectionMonitor(probe);
      monitor.suspect();
      monitor.suspect();
      expect(probe).toHaveBeenCalledTimes(1);
      await answer(answered);
      expect(monitor.state).toBe(state);
      expect(monitor.reconnects).toBe(0);
      await vi.advanceTimersByTimeAsync(1000);
      expect(probe).toHaveBeenCalledTimes(1 + probesLater);
    },
  );

  it('a probe discarded by a change of state leaves a next probe arranged while still unreachable', async () => {
    const { probe, answer } = controlledProbe();
    const monitor = new ConnectionMonitor(probe);
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(1000);
    expect(probe).toHaveBeenCalledTimes(1);
    // While the probe is under way the service answers a request, then is lost again: the probe
    // arranged for the relapse comes due while the first one still runs.
    monitor.reportAnswer();
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(2000);
    expect(probe).toHaveBeenCalledTimes(1);
    await answer(true);
    expect(monitor.state).toBe('unreachable');
    await vi.advanceTimersByTimeAsync(2000);
    expect(probe).toHaveBeenCalledTimes(2);
    await answer(true);
    expect(monitor.state).toBe('reachable');
  });

  it('gives up a probe after 10 s, aborting it, and goes on probing', async () => {
    const signals: AbortSignal[] = [];
    const probe = vi.fn((signal: AbortSignal) => {
      signals.push(signal);
      return new Promise<boolean>(() => {});
    });
    const monitor = new ConnectionMonitor(probe);
    monitor.reportNoAnswer();
    await vi.advanceTimersByTimeAsync(1000 + PROBE_TIMEOUT_MS - 1);
    expect(signals.map((signal) => signal.aborted)).toEqual([false]);
    await vi.advanceTimersByTimeAsync(1);
    expect(signals.map((signal) => signal.aborted)).toEqual([true]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(probe).toHaveBeenCalledTimes(2);
    expect(monitor.state).toBe('unreachable');
  });
});
