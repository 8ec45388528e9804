// Readers that turn a missing or null member into the empty value of its type, so that no
// record is rejected for a missing member.

export type RawRecord = Record<string, unknown>;

export const recordOf = (value: unknown): RawRecord =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as RawRecord) : {};

export const textOf = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';

export const numberOf = (value: unknown): number => {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : 0;
  }
  return 0;
};

export const flagOf = (value: unknown): boolean => value === true;

export const listOf = <T>(value: unknown, readItem: (item: unknown) => T): T[] =>
  Array.isArray(value) ? value.map(readItem) : [];
