export type PathValue = string | number | boolean | readonly (string | number)[];

const encodeValue = (value: PathValue): string =>
  Array.isArray(value)
    ? value.map((item) => encodeURIComponent(String(item))).join(',')
    : encodeURIComponent(String(value));

// Builds a request path or query from a template, percent-encoding every value put into it, so a
// value stays one path segment or one query value whatever it holds ("&", "/", "#", "?").
// A list becomes its encoded values joined with ",".
//   apiPath`anime/search?keyword=${text}&limit=10&page=0`
export function apiPath(strings: TemplateStringsArray, ...values: PathValue[]): string {
  return strings.reduce(
    (path, part, i) => path + part + (i < values.length ? encodeValue(values[i]) : ''),
    '',
  );
}
