// The page's JS heap as JavaScriptCore's collector reports it when the program runs with
// JSC_logGC=true: every collection ends a standard-error line with "=> <KiB>kb, p=" for its heap
// (named by its address). The page's heap is the largest in the tree (the UI process keeps a
// small one for the bridge's values). KiB after the latest collection, or null without any.
export function lastJsHeap(output) {
  const latest = new Map();
  for (const [, heap, kib] of output.matchAll(/\[GC<(0x[0-9a-f]+)>:[^\n]*?=> (\d+)kb, p=/g)) {
    latest.set(heap, Number(kib));
  }
  return latest.size === 0 ? null : Math.max(...latest.values());
}
