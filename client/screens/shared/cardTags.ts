import type { TitleRecord } from '../../core/records/titleRecord';

export type CardTagKind = 'uhd' | 'score' | 'age';

export interface CardTag {
  kind: CardTagKind;
  text: string;
}

const AGE_TAGS: Record<string, string> = {
  pg: '13+',
  pg_13: '13+',
  r: '18+',
  r_plus: '18+',
  rx: '18+',
};

// The pills in a card's corner, in order: 4K, the score when above 0, the age rating. A rating
// code the client does not know gets no tag rather than an empty one.
export function cardTags(title: Pick<TitleRecord, 'uhd' | 'score' | 'rating'>): CardTag[] {
  const tags: CardTag[] = [];
  if (title.uhd) tags.push({ kind: 'uhd', text: '4K' });
  if (title.score > 0) tags.push({ kind: 'score', text: String(title.score) });
  const age = Object.hasOwn(AGE_TAGS, title.rating) ? AGE_TAGS[title.rating] : undefined;
  if (age) tags.push({ kind: 'age', text: age });
  return tags;
}
