import { useCallback, useEffect, useRef, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { useReconnectRound } from '../../core/connection/useConnection';
import type { TitleRecord } from '../../core/records/titleRecord';
import { mergeCachedTitles } from '../../core/titlesCache/titlesCache';

// Typed searches wait this long after the last change of the text.
export const SEARCH_DELAY_MS = 1500;

// Kept as the service sent them; cards read each title with readTitleRecord.
type Titles = TitleRecord[];

// Searches titles for the text of a box, 1500 ms after its last change, with the text in the box
// at that moment. Every answer goes into the titles cache, but only the answer to the newest
// request sent is shown, so a slow earlier search never replaces a newer one. The spinner runs
// from a change until that answer, or until the delay ends with an empty box. `answered` tells
// that the results shown are an answer (none found, when empty). When the connection returns, the
// text in the box is searched for again.
export function useTitleSearch() {
  const [results, setResults] = useState<Titles>([]);
  const [answered, setAnswered] = useState(false);
  const [busy, setBusy] = useState(false);
  const text = useRef('');
  const pendingTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const newestRequest = useRef(0);

  const search = useCallback((keyword: string) => {
    const request = ++newestRequest.current;
    const isNewest = () => request === newestRequest.current;
    ApiClient.get(apiPath`anime/search?keyword=${keyword}&limit=10&page=0`)
      .then((answer) => {
        if (!Array.isArray(answer)) throw new Error('в ответе нет списка');
        // Cached once the results are drawn: the viewer waits for the cards, not for the cache.
        setTimeout(() => void mergeCachedTitles(answer as Titles), 0);
        if (!isNewest()) return;
        setResults(answer as Titles);
        setAnswered(true);
      })
      .catch((error: unknown) => console.error('Ошибка поиска:', error))
      .finally(() => {
        if (isNewest() && pendingTimer.current === undefined) setBusy(false);
      });
  }, []);

  const reconnectRound = useReconnectRound();
  useEffect(() => {
    if (reconnectRound > 0 && text.current && pendingTimer.current === undefined)
      search(text.current);
  }, [reconnectRound, search]);

  // The timer is not cancelled when the page goes: its answer still reaches the titles cache.
  const changeText = (value: string) => {
    text.current = value;
    clearTimeout(pendingTimer.current);
    setBusy(true);
    setAnswered(false);
    pendingTimer.current = setTimeout(() => {
      pendingTimer.current = undefined;
      if (text.current) search(text.current);
      else setBusy(false);
    }, SEARCH_DELAY_MS);
  };

  return { results, answered, busy, changeText };
}
