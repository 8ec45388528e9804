import { useCallback, useEffect, useRef, useState } from 'react';

import { updatePresence } from '../../core/presence/updatePresence';
import {
  setCurrentQualities,
  setCurrentQuality,
  setPlayerMessage,
} from '../../core/state/commonSlice';
import {
  selectCurrentAnime,
  selectCurrentEpisode,
  selectCurrentTitleId,
  selectCurrentTranslation,
  selectPageProps,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import type { PlaybackController } from '../playback/PlaybackController';
import { fetchVideoSources } from '../sources/fetchVideoSources';
import { playingTriple, sameTriple, type PlayingTriple } from './playingTriple';
import { presenceLines } from './presenceLines';
import { watchSaveFor } from './startingChoice';

// Gathers the sources whenever the episode or voice-over changes, and when the viewer asks again
// (the returned function), and plays the best one; a list that arrives for a triple that is no
// longer current is dropped.
export function useSourceGathering(controller: PlaybackController) {
  const dispatch = useAppDispatch();
  const anime = useAppSelector(selectCurrentAnime);
  const episode = useAppSelector(selectCurrentEpisode);
  const translation = useAppSelector(selectCurrentTranslation);
  const pageProps = useAppSelector(selectPageProps);
  const triple = playingTriple(useAppSelector(selectCurrentTitleId), episode, translation);
  const latest = useRef<PlayingTriple>(triple);
  latest.current = triple;
  const open = useRef(true);
  const { titleId, episodeNumber, voiceOver, ready } = triple;
  const records = useRef({ anime, episode, pageProps });
  records.current = { anime, episode, pageProps };
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    if (!ready) return;
    const asked = { titleId, episodeNumber, voiceOver, ready };
    dispatch(setPlayerMessage('Загрузка...'));
    controller.clearFailure();
    controller.seekTo(0);
    void fetchVideoSources(titleId, episodeNumber, voiceOver, '').then((sources) => {
      if (!open.current || !sameTriple(latest.current, asked)) return;
      dispatch(setCurrentQualities(sources));
      dispatch(setCurrentQuality(sources[0]));
      controller.startPlayback(sources[0]?.src);
      const save = watchSaveFor(records.current.pageProps, titleId);
      if (save && save.episode === episodeNumber) controller.seekTo(save.time);
      void updatePresence(
        ...presenceLines(records.current.anime, records.current.episode, voiceOver),
      );
    });
  }, [titleId, episodeNumber, voiceOver, ready, attempt, controller, dispatch]);

  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  return useCallback(() => setAttempt((count) => count + 1), []);
}
