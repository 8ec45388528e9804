// A darker CSS colour: every channel of the "#rrggbb" colour lowered by the percentage of 255
// (rounded, halves upward) and kept at 0 or above. No colour or no percentage gives "".
export function darkenColour(colour: string | null | undefined, percent?: number): string {
  if (!colour || !percent) return '';
  const value = parseInt(colour.slice(1), 16);
  const step = Math.round((percent * 255) / 100);
  const channel = (shift: number) => Math.max(((value >> shift) & 255) - step, 0);
  return `rgb(${channel(16)}, ${channel(8)}, ${channel(0)})`;
}
