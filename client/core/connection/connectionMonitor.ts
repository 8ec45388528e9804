export type ConnectionState = 'reachable' | 'unreachable';

// Pauses between probes while the service is unreachable: 1 s, doubled after each failed probe,
// at most 30 s.
export const FIRST_PROBE_DELAY_MS = 1000;
export const LONGEST_PROBE_DELAY_MS = 30_000;

// A probe that has had no answer by then counts as none.
export const PROBE_TIMEOUT_MS = 10_000;

export const probeDelay = (failedProbes: number) =>
  Math.min(FIRST_PROBE_DELAY_MS * 2 ** failedProbes, LONGEST_PROBE_DELAY_MS);

// Whether the service answers at all. Requests report what they got: no answer (network error,
// refused, timeout) makes the service unreachable, any answer reachable again. While it is
// unreachable the monitor probes it itself, with growing pauses, until one probe gets an answer:
// it always has a next probe arranged or under way. `probe` resolves true when the service
// answered, whatever the status; it is given a signal that aborts it once it has taken too long.
export class ConnectionMonitor {
  private current: ConnectionState = 'reachable';
  // Raised each time the service answers again after being unreachable.
  private returns = 0;
  private failedProbes = 0;
  // When the service last came back (ms since the epoch).
  private returnedAt = -Infinity;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private probing = false;
  // Raised by every change of state: a probe begun before a change reports nothing.
  private changes = 0;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly probe: (signal: AbortSignal) => Promise<boolean>) {}

  get state(): ConnectionState {
    return this.current;
  }

  // How many times the connection has come back in this run.
  get reconnects(): number {
    return this.returns;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // What a request takes when it is sent and gives back with its answer.
  get mark(): number {
    return this.changes;
  }

  // An answer to a request sent before the service was found unreachable (`sentAt` older than the
  // change) says nothing about it now: pages asking again on its return would otherwise answer one
  // failing request with a new round of requests at once, for as long as it fails.
  reportAnswer(sentAt = this.changes): void {
    if (this.current === 'reachable' || sentAt < this.changes) return;
    this.stopProbing();
    this.returns++;
    this.returnedAt = Date.now();
    this.change('reachable');
  }

  // A service lost again soon after it came back is probed with the pauses grown on, not from 1 s.
  reportNoAnswer(): void {
    if (this.current === 'unreachable') return;
    const relapse = Date.now() - this.returnedAt < LONGEST_PROBE_DELAY_MS;
    this.failedProbes = relapse ? this.failedProbes + 1 : 0;
    this.change('unreachable');
    this.scheduleProbe();
  }

  // A sign that the service may be gone (the events channel closed): probed at once; only a probe
  // without an answer makes it unreachable.
  suspect(): void {
    if (this.current === 'reachable') void this.runProbe();
  }

  // While unreachable, probes at once instead of waiting for the pause to end (the window has
  // regained focus).
  probeNow(): void {
    if (this.current !== 'unreachable') return;
    clearTimeout(this.timer);
    this.timer = undefined;
    void this.runProbe();
  }

  private change(state: ConnectionState): void {
    this.current = state;
    this.changes++;
    for (const listener of [...this.listeners]) listener();
  }

  private stopProbing(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  private scheduleProbe(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = undefined;
      void this.runProbe();
    }, probeDelay(this.failedProbes));
  }

  private async runProbe(): Promise<void> {
    if (this.probing) return;
    this.probing = true;
    const startedAt = this.changes;
    const answered = await this.probeWithTimeout();
    this.probing = false;
    if (startedAt !== this.changes) {
      // The state changed while the probe was under way: its answer is stale, but a service still
      // unreachable needs a next probe (one arranged meanwhile may have found this one running).
      if (this.current === 'unreachable' && this.timer === undefined) this.scheduleProbe();
      return;
    }
    if (answered) {
      this.reportAnswer();
    } else if (this.current === 'reachable') {
      this.reportNoAnswer();
    } else {
      this.failedProbes++;
      this.scheduleProbe();
    }
  }

  private async probeWithTimeout(): Promise<boolean> {
    const abort = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const timedOut = new Promise<boolean>((resolve) => {
      timer = setTimeout(() => {
        abort.abort();
        resolve(false);
      }, PROBE_TIMEOUT_MS);
    });
    try {
      return await Promise.race([this.probe(abort.signal), timedOut]);
    } catch {
      return false;
    } finally {
      clearTimeout(timer);
    }
  }
}
