// The host answers failures with a text; anything else thrown is shown by its message.
export const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);
