import { useEffect } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { useReconnectRound } from '../../core/connection/useConnection';
import { getPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';
import { setSkips } from '../../core/state/commonSlice';
import { useAppDispatch } from '../../core/state/store';
import { expectRecordList } from '../../core/api/answerShape';
import { keptSkipMoments } from './skipMoments';

// Asks the service for the episode's skip moments whenever the title, episode or voice-over
// changes, and keeps those of the voice-over; the previous list stays until the answer comes, a
// failure (also an answer of the wrong shape) changes nothing and an answer for an earlier choice
// is dropped. They are asked again when the connection returns.
export function useSkipMoments(
  titleId: number,
  episodeNumber: number,
  voiceOver: string,
  ready: boolean,
) {
  const dispatch = useAppDispatch();
  const round = useReconnectRound();
  useEffect(() => {
    if (!ready) return;
    let current = true;
    const path = `skips/find/${encodeURIComponent(titleId)}/${encodeURIComponent(episodeNumber)}`;
    ApiClient.get(path)
      .then((answer) => {
        if (!current) return;
        const moments = expectRecordList(answer, 'моменты для пропуска');
        const category = getPreference(PreferenceKey.skipsCategory);
        dispatch(setSkips(keptSkipMoments(moments, voiceOver, category)));
      })
      .catch((error: unknown) =>
        console.error('Не удалось загрузить моменты для пропуска:', error),
      );
    return () => {
      current = false;
    };
  }, [dispatch, titleId, episodeNumber, voiceOver, ready, round]);
}
