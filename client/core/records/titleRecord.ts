import { flagOf, listOf, numberOf, recordOf, textOf, type RawRecord } from './emptyValues';

// Age-rating codes the service uses.
export type TitleRating = 'none' | 'pg' | 'pg_13' | 'r' | 'r_plus' | 'rx' | string;

// One title of the catalogue, as read by the screens. Members the client does not read are kept
// as received.
export interface TitleRecord extends RawRecord {
  id: number;
  titles: { russian: string } & RawRecord;
  poster: string;
  horizontal_poster: string;
  uhd: boolean;
  score: number;
  rating: TitleRating;
  description: string;
  genres: ({ name: string } & RawRecord)[];
  season: string;
  banned: boolean;
}

// Reads a title as the service sent it, with empty values for missing members. Caches and the
// application state keep the record as received, not this reading of it.
export function readTitleRecord(raw: unknown): TitleRecord {
  const title = recordOf(raw);
  const titles = recordOf(title.titles);
  return {
    ...title,
    id: numberOf(title.id),
    titles: { ...titles, russian: textOf(titles.russian) },
    poster: textOf(title.poster),
    horizontal_poster: textOf(title.horizontal_poster),
    uhd: flagOf(title.uhd),
    score: numberOf(title.score),
    rating: textOf(title.rating),
    description: textOf(title.description),
    genres: listOf(title.genres, (genre) => {
      const fields = recordOf(genre);
      return { ...fields, name: textOf(fields.name) };
    }),
    season: textOf(title.season),
    banned: flagOf(title.banned),
  };
}
