// The host's JSON list commands over the fake host's files, with the same answers: versions are
// opaque texts that change with the content, records are matched by their `key` member.
type Files = Map<string, string>;
type Write = (filename: string, text: string) => Promise<void>;

const NOT_FOUND = 'Файл не найден';

// FNV-1a over the UTF-16 units, with the length.
export function fakeVersion(text: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i += 1) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return `${text.length}-${(hash >>> 0).toString(16)}`;
}

const listText = (list: unknown[]) => JSON.stringify(list, null, 2);

// The records of a list of the written form, or null.
function writtenList(text: string): unknown[] | null {
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) && listText(list) === text ? list : null;
  } catch {
    return null;
  }
}

function records(text: unknown): unknown[] {
  const list = writtenList(String(text));
  if (!list) throw new Error('the records are not a JSON list as the document holds them');
  return list;
}

const keyOf = (record: unknown, key: string): unknown =>
  record !== null && typeof record === 'object' && key in record
    ? (record as Record<string, unknown>)[key]
    : null;

const sameValue = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

function read(files: Files, filename: unknown): string {
  const text = files.get(String(filename));
  if (text === undefined) throw new Error(NOT_FOUND);
  return text;
}

// Answers a JSON list command, or undefined when `command` is none of them.
export function runJsonListCommand(
  files: Files,
  write: Write,
  command: string,
  args: Record<string, unknown>,
): Promise<unknown> | undefined {
  const key = String(args.key);
  switch (command) {
    case 'json_list_keys':
      return (async () => {
        const text = read(files, args.filename);
        const list = writtenList(text);
        return (
          list && { keys: list.map((record) => keyOf(record, key)), version: fakeVersion(text) }
        );
      })();
    case 'json_list_find':
      return (async () => {
        const list: unknown = JSON.parse(read(files, args.filename));
        if (!Array.isArray(list)) throw new Error('the document is not a JSON list');
        const found = list.find((record) => sameValue(keyOf(record, key), args.value));
        return found === undefined ? null : JSON.stringify(found);
      })();
    case 'json_list_prepend':
      return (async () => {
        const front = records(args.records);
        const text = read(files, args.filename);
        if (fakeVersion(text) !== args.version) return null;
        if (front.length === 0) return args.version;
        const updated = listText([...front, ...(writtenList(text) ?? [])]);
        await write(String(args.filename), updated);
        return fakeVersion(updated);
      })();
    case 'json_list_put_last':
      return (async () => {
        const last = records(args.records);
        const text = read(files, args.filename);
        const list = writtenList(text);
        if (!list) return null;
        const replaced = last.map((record) => keyOf(record, key)).filter((value) => value !== null);
        const kept = list.filter(
          (record) => !replaced.some((value) => sameValue(value, keyOf(record, key))),
        );
        const updated = listText([...kept, ...last]);
        await write(String(args.filename), updated);
        return { previous: fakeVersion(text), version: fakeVersion(updated) };
      })();
    default:
      return undefined;
  }
}
