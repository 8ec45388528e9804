// Puts the items of one JSON list before those of another, both as JSON.stringify(list, null, 2)
// writes them, without parsing either: the text is the one the whole list would give.
export function prependToJsonList(list: string, items: string): string {
  if (items === '[]') return list;
  if (list === '[]') return items;
  // "[\n  A\n]" and "[\n  B\n]" give "[\n  A,\n  B\n]".
  return `${items.slice(0, -2)},\n${list.slice(2)}`;
}
