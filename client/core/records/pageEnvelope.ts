import { listOf, numberOf, recordOf } from './emptyValues';

// A page of a longer list: its records and the total over all pages.
export interface PageEnvelope<T> {
  content: T[];
  count: number;
}

export function readPageEnvelope<T>(raw: unknown, readItem: (item: unknown) => T): PageEnvelope<T> {
  const page = recordOf(raw);
  return { content: listOf(page.content, readItem), count: numberOf(page.count) };
}
