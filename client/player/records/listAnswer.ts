// The service's answer that must be a list of records. An answer of another shape counts as a
// failed request: it throws, so that the caller logs it and keeps what it held.
export function listAnswer(answer: unknown, what: string): Record<string, unknown>[] {
  const records =
    Array.isArray(answer) &&
    answer.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item));
  if (!records) throw new Error(`Ответ сервиса не похож на список (${what})`);
  return answer as Record<string, unknown>[];
}
