import { useEffect, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { readEpisodeRecord, type EpisodeRecord } from '../../core/records/episodeRecord';
import { expectList } from '../shared/answerShape';

// The episodes of the shown title, asked for again whenever the title record changes (a cached
// record followed by the service's one asks twice) or the connection returns. Only the answer to
// the latest request is kept; a failure, or an answer that is not a list, is logged and keeps
// what was shown.
export function useEpisodes(title: Record<string, unknown> | null | undefined, reconnectRound: number) {
  const [episodes, setEpisodes] = useState<EpisodeRecord[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!title) return;
    let latest = true;
    setBusy(true);
    ApiClient.get(apiPath`episodes/anime/${Number(title.id)}`)
      .then((answer) => {
        const list = expectList(answer);
        if (latest) setEpisodes(list.map(readEpisodeRecord));
      })
      .catch((error: unknown) => console.error('Не удалось загрузить эпизоды:', error))
      .finally(() => {
        if (latest) setBusy(false);
      });
    return () => {
      latest = false;
    };
  }, [title, reconnectRound]);

  return { episodes, busy };
}
