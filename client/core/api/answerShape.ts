// A request succeeds only when its answer has the expected shape; anything else counts as a
// failure of that request: it throws, so that the caller logs it and keeps what it held.
export function expectList(body: unknown): unknown[] {
  if (!Array.isArray(body)) throw new Error('the answer is not a list');
  return body;
}

export function expectRecord(body: unknown): Record<string, unknown> {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw new Error('the answer is not a record');
  }
  return body as Record<string, unknown>;
}

// An answer that must be a list of records.
export function expectRecordList(body: unknown, what: string): Record<string, unknown>[] {
  const records =
    Array.isArray(body) &&
    body.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item));
  if (!records) throw new Error(`Ответ сервиса не похож на список (${what})`);
  return body as Record<string, unknown>[];
}
