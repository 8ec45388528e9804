// The link with the values of its `access` and `refresh` parameters left out, for logging.
export const redactLink = (link: string) =>
  link.replace(/([?&#](?:access|refresh)=)[^&#]*/g, '$1');

// The links of an event as one line of text, each without its tokens.
export const redactLinks = (payload: unknown): string =>
  (Array.isArray(payload) ? payload : [payload]).map((link) => redactLink(String(link))).join(' ');
