import { useEffect, useState } from 'react';

import { requestEpisodes } from '../../core/api/episodesRequest';
import type { EpisodeRecord } from '../../core/records/episodeRecord';

// The episodes of the shown title, asked for again whenever the title record changes (a cached
// record followed by the service's one asks twice) or the connection returns. Only the answer to
// the latest request is kept; a failure, or an answer that is not a list of records, is logged and keeps
// what was shown.
export function useEpisodes(
  title: Record<string, unknown> | null | undefined,
  reconnectRound: number,
) {
  const [episodes, setEpisodes] = useState<EpisodeRecord[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!title) return;
    let latest = true;
    setBusy(true);
    requestEpisodes(Number(title.id))
      .then((list) => {
        if (latest) setEpisodes(list);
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
