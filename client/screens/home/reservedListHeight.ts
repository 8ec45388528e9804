import { cardWidth } from '../shared/cardWidth';

// About the height of a card's info area: its padding, a name line and two description lines.
const INFO_HEIGHT = '80px';
// The picture's gap to the info area, the gap between rows and the space below them
// (TitleCard.css, TitleRow.css).
const PICTURE_GAP = '6px';
const ROW_GAP = '15px';
const BELOW = '30px';

// A CSS length close to the height of a home list's two rows of cards, for the box that holds
// their place until they are drawn; as padding, its percentages are of the row's width, as the
// cards' own widths are.
export function reservedListHeight(windowWidth: number): string {
  const card = `(${cardWidth(windowWidth)} * 9 / 16 + ${PICTURE_GAP} + ${INFO_HEIGHT})`;
  return `calc(2 * ${card} + ${ROW_GAP} + ${BELOW})`;
}
