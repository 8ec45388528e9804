// Strips the service's bracket markup from a description: "[[text]]" keeps its text, "[tag]"
// (which may contain "[") disappears with its content, and a stray "[" or "]" is dropped.
export function cleanDescription(text: string | null | undefined): string {
  if (!text) return '';
  let result = '';
  let i = 0;
  while (i < text.length) {
    const char = text[i];
    if (char === '[') {
      const close = text.indexOf(']', i + 1);
      if (text[i + 1] === '[' && close > i + 1 && text[close + 1] === ']') {
        result += text.slice(i + 2, close);
        i = close + 2;
      } else if (close !== -1) {
        i = close + 1;
      } else {
        i += 1;
      }
    } else if (char === ']') {
      i += 1;
    } else {
      result += char;
      i += 1;
    }
  }
  return result;
}
