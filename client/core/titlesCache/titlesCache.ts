import { loadJson, saveJson } from '../persistence/jsonFiles';
import { createSerialQueue } from '../persistence/serialQueue';
import { CacheFile } from '../persistence/storageKeys';
import { recordOf } from '../records/emptyValues';
import type { TitleRecord } from '../records/titleRecord';

// The titles cache: a list of title records as the service sent them, matched by `id`, never
// trimmed. Every operation reads and writes the whole file; they run one after another so that
// concurrent merges never lose each other's records. Records are kept as received (read them with
// readTitleRecord where a member may be missing).
type CachedTitle = TitleRecord;

const cacheOperations = createSerialQueue();

const idOf = (title: unknown) => Number(recordOf(title).id);

async function readCache(): Promise<CachedTitle[]> {
  try {
    const list = await loadJson<unknown>(CacheFile.titles);
    return Array.isArray(list) ? (list as CachedTitle[]) : [];
  } catch {
    return [];
  }
}

export function findCachedTitle(id: number): Promise<CachedTitle | undefined> {
  return cacheOperations(async () => (await readCache()).find((title) => idOf(title) === Number(id)));
}

// Replaces the cached record with the same id, or adds it; either way it ends up last.
export function storeCachedTitle(title: CachedTitle | null | undefined): Promise<void> {
  if (!title) return Promise.resolve();
  return cacheOperations(async () => {
    const others = (await readCache()).filter((cached) => idOf(cached) !== idOf(title));
    await saveJson(CacheFile.titles, [...others, title]);
  });
}

// The performance measure of the latest merge, from its read to the end of its write.
const MERGE_MEASURE = 'title-cache merge';

// Adds the records not yet cached, before all cached ones, in the order given. Records already
// cached are left as they are.
export function mergeCachedTitles(titles: CachedTitle[] | null | undefined): Promise<void> {
  if (!titles) return Promise.resolve();
  return cacheOperations(async () => {
    const start = performance.now();
    const cached = await readCache();
    const known = new Set(cached.map(idOf));
    const added = titles.filter((title) => !known.has(idOf(title)));
    await saveJson(CacheFile.titles, [...added, ...cached]);
    performance.clearMeasures(MERGE_MEASURE);
    performance.measure(MERGE_MEASURE, { start });
  });
}
