// The width of a title card as a CSS length, set by the window width alone. Each rule shares the
// row among n cards less their part of the 15 px gaps, so n cards fill a row exactly.
export function cardWidth(windowWidth: number): string {
  if (windowWidth <= 500) return '100%';
  if (windowWidth <= 900) return 'calc(50% - 7.5px)';
  if (windowWidth <= 1500) return 'calc(100% / 3 - 10px)';
  if (windowWidth <= 1900) return 'calc(25% - 11.25px)';
  if (windowWidth <= 2216) return 'calc(20% - 12px)';
  return 'min(calc(100% / 6 - 12.5px), 400px)';
}
