import { readJsonFile } from '../host/fileStore';
import {
  findJsonListRecord,
  prependToJsonList,
  putLastInJsonList,
  readJsonListKeys,
} from '../host/jsonListFile';
import { saveJsonText } from '../persistence/jsonFiles';
import { createSerialQueue } from '../persistence/serialQueue';
import { CacheFile } from '../persistence/storageKeys';
import { recordOf } from '../records/emptyValues';
import type { TitleRecord } from '../records/titleRecord';

// The titles cache: a list of title records as the service sent them, matched by `id`, never
// trimmed, kept as JSON.stringify(list, null, 2) writes it. The host works on the file record by
// record, so that years of titles never cross the bridge; a file in another form (or missing, or
// corrupt) is read and written whole. Operations run one after another so that concurrent merges
// never lose each other's records. Records are kept as received (read them with readTitleRecord
// where a member may be missing).
type CachedTitle = TitleRecord;

const cacheOperations = createSerialQueue();

const KEY = 'id';

// One id rule for every operation, the host's: ids match when they are the same JSON value ("5"
// is not 5). A record whose id is missing, null, a list or an object matches no other.
const keyOfValue = (value: unknown): string | undefined =>
  typeof value === 'number' || typeof value === 'string' || typeof value === 'boolean'
    ? JSON.stringify(value)
    : undefined;
const idOf = (title: unknown) => keyOfValue(recordOf(title)[KEY]);
const hasId = (ids: Set<string>, title: unknown) => {
  const id = idOf(title);
  return id !== undefined && ids.has(id);
};
const idSet = (ids: (string | undefined)[]) =>
  new Set(ids.filter((id): id is string => id !== undefined));

// The performance measure of the latest merge, from its first request to the end of its write.
const MERGE_MEASURE = 'title-cache merge';

// The ids in the file while it is the version named: a merge then sends only the new records.
interface KnownFile {
  ids: Set<string>;
  version: string;
}
let known: KnownFile | null = null;

const listText = (list: CachedTitle[]) => JSON.stringify(list, null, 2);

const logLoadError = (error: unknown) => console.error('Ошибка загрузки:', error);

const parseList = (text: string): CachedTitle[] => {
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? (list as CachedTitle[]) : [];
  } catch (error) {
    if (text) logLoadError(error);
    return [];
  }
};

async function readCache(): Promise<CachedTitle[]> {
  try {
    return parseList(await readJsonFile(CacheFile.titles));
  } catch (error) {
    logLoadError(error);
    return [];
  }
}

// The file's ids, asked of the host once and kept; null when the file is not a list of the
// written form (or cannot be read).
async function knownFile(): Promise<KnownFile | null> {
  if (known) return known;
  try {
    const answer = await readJsonListKeys(CacheFile.titles, KEY);
    known = answer && { ids: idSet(answer.keys.map(keyOfValue)), version: answer.version };
  } catch {
    known = null;
  }
  return known;
}

// Writes the whole list; the host is asked for the ids again at the next merge.
async function writeWhole(list: CachedTitle[]): Promise<void> {
  known = null;
  await saveJsonText(CacheFile.titles, listText(list));
}

// Puts the records not yet in the file before the others, sending only them; false when the file
// is not the one whose ids are known (nothing written).
async function prependNew(file: KnownFile, titles: CachedTitle[]): Promise<boolean> {
  const added = titles.filter((title) => !hasId(file.ids, title));
  known = null;
  try {
    const version = await prependToJsonList(CacheFile.titles, listText(added), file.version);
    if (version === null) return false;
    known = { ids: idSet([...added.map(idOf), ...file.ids]), version };
    if (added.length > 0) console.log('Данные сохранены!');
  } catch (error) {
    console.error('Ошибка сохранения:', error);
  }
  return true;
}

async function merge(titles: CachedTitle[]): Promise<void> {
  // A file changed by someone else is asked for again once, then read whole.
  for (let attempt = 0; attempt < 2; attempt += 1) {
    const file = await knownFile();
    if (!file) break;
    if (await prependNew(file, titles)) return;
  }
  const cached = await readCache();
  const ids = idSet(cached.map(idOf));
  await writeWhole([...titles.filter((title) => !hasId(ids, title)), ...cached]);
}

export function findCachedTitle(id: number): Promise<CachedTitle | undefined> {
  return cacheOperations(async () => {
    if (!Number.isFinite(id)) return undefined;
    try {
      const text = await findJsonListRecord(CacheFile.titles, KEY, id);
      return text === null ? undefined : (JSON.parse(text) as CachedTitle);
    } catch (error) {
      logLoadError(error);
      return undefined;
    }
  });
}

// Replaces the cached record with the same id, or adds it; either way it ends up last.
export function storeCachedTitle(title: CachedTitle | null | undefined): Promise<void> {
  if (!title) return Promise.resolve();
  return cacheOperations(async () => {
    const before = known;
    known = null;
    try {
      const put = await putLastInJsonList(CacheFile.titles, KEY, listText([title]));
      if (put) {
        if (before?.version === put.previous) {
          known = { ids: idSet([...before.ids, idOf(title)]), version: put.version };
        }
        console.log('Данные сохранены!');
        return;
      }
    } catch {
      // a missing or unreadable file is read and written whole below
    }
    const replaced = idSet([idOf(title)]);
    const list = (await readCache()).filter((cached) => !hasId(replaced, cached));
    await writeWhole([...list, title]);
  });
}

// Adds the records not yet cached, before all cached ones, in the order given. Records already
// cached are left as they are; when every record is, the file is left as it is.
export function mergeCachedTitles(titles: CachedTitle[] | null | undefined): Promise<void> {
  if (!titles) return Promise.resolve();
  return cacheOperations(async () => {
    const start = performance.now();
    await merge(titles);
    performance.clearMeasures(MERGE_MEASURE);
    performance.measure(MERGE_MEASURE, { start });
  });
}
