// The four lists of the home page, in the order shown. The heading is also the key of the list's
// block in the application state; "4К" ends in a Cyrillic Ka.
export interface HomeListDefinition {
  heading: string;
  // n of the cache file home_<n>.json
  cacheIndex: number;
  request: string;
}

export const HOME_LISTS: readonly HomeListDefinition[] = [
  { heading: 'Сейчас смотрят', cacheIndex: 0, request: 'anime/filter?size=15&page=0&in_rotate=true' },
  { heading: 'Доступно в 4К', cacheIndex: 1, request: 'anime/filter?size=15&page=0&uhd=true' },
  {
    heading: 'Онгоинги',
    cacheIndex: 2,
    request: 'anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv',
  },
  { heading: 'Лучшее', cacheIndex: 3, request: 'anime/filter?size=15&page=0&score_start=9' },
];
