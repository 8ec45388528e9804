import { useEffect, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { readEpisodeRecord, type EpisodeRecord } from '../../core/records/episodeRecord';

// The episodes of the shown title, asked for again whenever the title record changes (a cached
// record followed by the service's one asks twice). Only the answer to the latest request is
// kept; a failure keeps what was shown.
export function useEpisodes(title: Record<string, unknown> | null | undefined) {
  const [episodes, setEpisodes] = useState<EpisodeRecord[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!title) return;
    let latest = true;
    setBusy(true);
    ApiClient.get(apiPath`episodes/anime/${Number(title.id)}`)
      .then((answer) => {
        if (latest && Array.isArray(answer)) setEpisodes(answer.map(readEpisodeRecord));
      })
      .catch((error: unknown) => console.error('Не удалось загрузить эпизоды:', error))
      .finally(() => {
        if (latest) setBusy(false);
      });
    return () => {
      latest = false;
    };
  }, [title]);

  return { episodes, busy };
}
