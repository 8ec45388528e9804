import { readJsonFile } from '../host/fileStore';
import { saveJsonText } from '../persistence/jsonFiles';
import { createSerialQueue } from '../persistence/serialQueue';
import { CacheFile } from '../persistence/storageKeys';
import { recordOf } from '../records/emptyValues';
import type { TitleRecord } from '../records/titleRecord';
import { prependToJsonList } from './prependToJsonList';

// The titles cache: a list of title records as the service sent them, matched by `id`, never
// trimmed. Every operation works on the whole file; they run one after another so that
// concurrent merges never lose each other's records. Records are kept as received (read them with
// readTitleRecord where a member may be missing).
type CachedTitle = TitleRecord;

const cacheOperations = createSerialQueue();

const idOf = (title: unknown) => Number(recordOf(title).id);

// The performance measure of the latest merge, from its read to the end of its write.
const MERGE_MEASURE = 'title-cache merge';

// The file as this module last wrote it: its length, its first characters (the newest records)
// and the ids it holds. While the file still reads so, a merge needs neither to parse the whole
// list nor to serialise it again, which with years of titles takes far longer than the merge.
interface OwnWrite {
  length: number;
  head: string;
  ids: Set<number>;
}
const HEAD_LENGTH = 256;
let ownWrite: OwnWrite | null = null;

const isOwnWrite = (text: string) =>
  ownWrite !== null && text.length === ownWrite.length && text.startsWith(ownWrite.head);

const parseList = (text: string): CachedTitle[] => {
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? (list as CachedTitle[]) : [];
  } catch (error) {
    if (text) console.error('Ошибка загрузки:', error);
    return [];
  }
};

async function readCacheText(): Promise<string | null> {
  try {
    return await readJsonFile(CacheFile.titles);
  } catch (error) {
    console.error('Ошибка загрузки:', error);
    return null;
  }
}

const readCache = async (): Promise<CachedTitle[]> => parseList((await readCacheText()) ?? '');

async function writeCache(text: string, ids: Set<number>): Promise<void> {
  ownWrite = null;
  if (await saveJsonText(CacheFile.titles, text)) {
    ownWrite = { length: text.length, head: text.slice(0, HEAD_LENGTH), ids };
  }
}

const listText = (list: CachedTitle[]) => JSON.stringify(list, null, 2);

export function findCachedTitle(id: number): Promise<CachedTitle | undefined> {
  return cacheOperations(async () =>
    (await readCache()).find((title) => idOf(title) === Number(id)),
  );
}

// Replaces the cached record with the same id, or adds it; either way it ends up last.
export function storeCachedTitle(title: CachedTitle | null | undefined): Promise<void> {
  if (!title) return Promise.resolve();
  return cacheOperations(async () => {
    const list = [...(await readCache()).filter((cached) => idOf(cached) !== idOf(title)), title];
    await writeCache(listText(list), new Set(list.map(idOf)));
  });
}

// Adds the records not yet cached, before all cached ones, in the order given. Records already
// cached are left as they are; when every record is, the file is left as it is.
export function mergeCachedTitles(titles: CachedTitle[] | null | undefined): Promise<void> {
  if (!titles) return Promise.resolve();
  return cacheOperations(async () => {
    const start = performance.now();
    const text = (await readCacheText()) ?? '';
    const own = isOwnWrite(text) ? ownWrite : null;
    const cached = own ? [] : parseList(text);
    const known = own ? own.ids : new Set(cached.map(idOf));
    const added = titles.filter((title) => !known.has(idOf(title)));
    const ids = new Set([...added.map(idOf), ...known]);
    // A list as listText writes it takes new records in front without being parsed or written out
    // again; any other text is written anew.
    const inFront = own !== null || (cached.length > 0 && text.startsWith('[\n'));
    if (!inFront) await writeCache(listText([...added, ...cached]), ids);
    else if (added.length > 0) await writeCache(prependToJsonList(text, listText(added)), ids);
    else ownWrite = { length: text.length, head: text.slice(0, HEAD_LENGTH), ids };
    performance.clearMeasures(MERGE_MEASURE);
    performance.measure(MERGE_MEASURE, { start });
  });
}
