import { useEffect, useRef } from 'react';

import { requestEpisodes } from '../../core/api/episodesRequest';
import { useReconnectRound } from '../../core/connection/useConnection';
import { getPreferredTranslation } from '../../core/persistence/preferenceHelpers';
import type { EpisodeRecord } from '../../core/records/episodeRecord';
import {
  setCurrentEpisode,
  setCurrentEpisodes,
  setCurrentTranslation,
} from '../../core/state/commonSlice';
import {
  selectCurrentEpisodes,
  selectCurrentTitleId,
  selectPageProps,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector, type AppDispatch } from '../../core/state/store';
import {
  episodesBelongTo,
  startingEpisode,
  startingVoiceOver,
  watchSaveFor,
} from './startingChoice';

function chooseStart(
  dispatch: AppDispatch,
  episodes: EpisodeRecord[],
  titleId: number,
  pageProps: unknown,
) {
  const episode = startingEpisode(episodes, watchSaveFor(pageProps, titleId));
  if (!episode) return;
  dispatch(setCurrentEpisode(episode));
  dispatch(setCurrentTranslation(startingVoiceOver(episode, getPreferredTranslation(titleId))));
}

// Loads the title's episode list unless it is already held, and picks the episode and voice-over
// to start with. With the list held, the episode the opener asked for in `watch_save` still
// becomes current; without one, the episode of the last opening stays. A list that could not be
// loaded is asked for again when the connection returns.
export function useEpisodeLoading() {
  const dispatch = useAppDispatch();
  const titleId = useAppSelector(selectCurrentTitleId);
  const episodes = useAppSelector(selectCurrentEpisodes);
  const pageProps = useAppSelector(selectPageProps);
  const round = useReconnectRound();
  const roundSeen = useRef(round);

  useEffect(() => {
    const byReturn = round !== roundSeen.current;
    roundSeen.current = round;
    if (titleId === undefined) return;
    if (episodesBelongTo(episodes, titleId)) {
      if (!byReturn && watchSaveFor(pageProps, titleId))
        chooseStart(dispatch, episodes ?? [], titleId, pageProps);
      return;
    }
    let current = true;
    // A failure, also an answer of the wrong shape, leaves the held list as it is.
    requestEpisodes(titleId)
      .then((list) => {
        if (!current) return;
        dispatch(setCurrentEpisodes(list));
        chooseStart(dispatch, list, titleId, pageProps);
      })
      .catch((error: unknown) => console.error('Не удалось загрузить серии:', error));
    return () => {
      current = false;
    };
    // Runs when the screen opens, when the title changes and when the connection returns; the held
    // list is read as it was then.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [titleId, dispatch, round]);
}
