// Counts the bytes the engine has received for the source, so that a slow link that still
// delivers is told apart from one that delivers nothing. Each fragment (or part) being loaded is
// watched through its load statistics, which its loader updates as bytes come in; a new attempt
// brings new statistics, which are counted from 0.

export interface LoadingStats {
  loaded: number;
  aborted: boolean;
  loading: { end: number };
}

// A fragment or part in loading: its statistics are read at each look, as the engine replaces
// them for every attempt.
export interface Loading {
  stats: LoadingStats;
}

export class ByteArrivals {
  private received = 0;
  private readonly loading = new Set<Loading>();
  private readonly seen = new WeakMap<LoadingStats, number>();

  // A fragment or part begins to load.
  watch(item: Loading): void {
    this.loading.add(item);
  }

  // A load failed: what it got (an error page) is no progress.
  forget(item: Loading): void {
    this.loading.delete(item);
  }

  // Something else shows that bytes came in (the element loading a plain file itself).
  note(bytes: number): void {
    this.received += bytes;
  }

  // A running count that grows whenever bytes have arrived since the last look.
  total(): number {
    for (const item of this.loading) {
      const { stats } = item;
      const seen = this.seen.get(stats) ?? 0;
      if (stats.loaded > seen) {
        this.received += stats.loaded - seen;
        this.seen.set(stats, stats.loaded);
      }
      if (stats.aborted || stats.loading.end > 0) this.loading.delete(item);
    }
    return this.received;
  }

  // Another source begins: what loads for the last one no longer counts.
  reset(): void {
    this.loading.clear();
  }
}
