// The link with the values of its `access` and `refresh` parameters left out, for logging.
export const redactLink = (link: string) =>
  link.replace(/([?&#](?:access|refresh)=)[^&#]*/g, '$1');

export const redactLinks = (payload: unknown): unknown =>
  Array.isArray(payload) ? payload.map((link) => redactLink(String(link))) : redactLink(String(payload));
