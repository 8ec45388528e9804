// A request succeeds only when its answer has the expected shape; anything else counts as a
// failure of that request.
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
