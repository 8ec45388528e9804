// A text cut around every occurrence of a query, found left to right without overlaps and
// ignoring case. The query is plain characters: nothing in it has a special meaning.
export interface TextPart {
  text: string;
  marked: boolean;
}

export function highlightParts(text: string, query: string): TextPart[] {
  const parts: TextPart[] = [];
  const wanted = query.toLowerCase();
  let plainStart = 0;
  let at = 0;
  while (query.length > 0 && at + query.length <= text.length) {
    const piece = text.slice(at, at + query.length);
    if (piece.toLowerCase() === wanted) {
      if (at > plainStart) parts.push({ text: text.slice(plainStart, at), marked: false });
      parts.push({ text: piece, marked: true });
      at += query.length;
      plainStart = at;
    } else {
      at += 1;
    }
  }
  if (plainStart < text.length) parts.push({ text: text.slice(plainStart), marked: false });
  return parts;
}
