import { useRef, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import type { TitleRecord } from '../../core/records/titleRecord';
import { mergeCachedTitles } from '../../core/titlesCache/titlesCache';

// Typed searches wait this long after the last change of the text.
export const SEARCH_DELAY_MS = 1500;

// Kept as the service sent them; cards read each title with readTitleRecord.
type Titles = TitleRecord[];

// Searches titles for the text of a box, 1500 ms after its last change, with the text in the box
// at that moment. Every answer goes into the titles cache, but only the answer to the newest
// request sent is shown, so a slow earlier search never replaces a newer one. The spinner runs
// from a change until that answer, or until the delay ends with an empty box.
export function useTitleSearch() {
  const [results, setResults] = useState<Titles>([]);
  const [busy, setBusy] = useState(false);
  const text = useRef('');
  const pendingTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const newestRequest = useRef(0);

  const search = (keyword: string) => {
    const request = ++newestRequest.current;
    const isNewest = () => request === newestRequest.current;
    ApiClient.get(apiPath`anime/search?keyword=${keyword}&limit=10&page=0`)
      .then((answer) => {
        if (!Array.isArray(answer)) throw new Error('в ответе нет списка');
        void mergeCachedTitles(answer as Titles);
        if (isNewest()) setResults(answer as Titles);
      })
      .catch((error: unknown) => console.error('Ошибка поиска:', error))
      .finally(() => {
        if (isNewest() && pendingTimer.current === undefined) setBusy(false);
      });
  };

  // The timer is not cancelled when the page goes: its answer still reaches the titles cache.
  const changeText = (value: string) => {
    text.current = value;
    clearTimeout(pendingTimer.current);
    setBusy(true);
    pendingTimer.current = setTimeout(() => {
      pendingTimer.current = undefined;
      if (text.current) search(text.current);
      else setBusy(false);
    }, SEARCH_DELAY_MS);
  };

  return { results, busy, changeText };
}
