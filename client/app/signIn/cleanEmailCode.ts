// Letters that do not occur in the service's codes; the first of each is removed, in this order.
const STRAY_LETTERS = ['L', 'l', 'R', 'r'];

export function cleanEmailCode(code: string): string {
  return STRAY_LETTERS.reduce((cleaned, letter) => cleaned.replace(letter, ''), code);
}
