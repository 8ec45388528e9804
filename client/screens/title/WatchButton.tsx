import { useEffect, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { readSavedProgressRecord, type SavedProgressRecord } from '../../core/records/savedProgressRecord';
import { useAppDispatch } from '../../core/state/store';
import { formatSeconds } from '../../core/text/formatSeconds';
import { openPlayer } from './openPlayer';

// Starts the player where the viewer stopped in the title, or from the player's own choice when
// the service knows no saved position. Shown again (keyed by the title) for every title.
export function WatchButton({ titleId }: { titleId: number }) {
  const dispatch = useAppDispatch();
  const [save, setSave] = useState<SavedProgressRecord>();

  useEffect(() => {
    let current = true;
    ApiClient.get(apiPath`episodes/saves/anime/${titleId}?size=1`)
      .then((answer) => {
        if (current && Array.isArray(answer) && answer.length > 0) setSave(readSavedProgressRecord(answer[0]));
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [titleId]);

  const watch = () =>
    dispatch(
      openPlayer(
        titleId,
        save && { animeId: save.episode.anime_id, episode: save.episode.number, time: save.time },
      ),
    );

  return (
    <button type="button" className="immersive-list-watch-button" onClick={watch}>
      {save ? `${save.episode.number} эп. (${formatSeconds(save.time)})` : 'Смотреть'}
    </button>
  );
}
