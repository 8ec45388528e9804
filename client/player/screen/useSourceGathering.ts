import { useCallback, useEffect, useRef, useState } from 'react';

import { useConnectionState, useReconnects } from '../../core/connection/useConnection';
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

// Where the viewer was in one episode and voice-over when sources were asked again.
interface Place {
  triple: PlayingTriple;
  position: number;
}

// Gathers the sources whenever the episode or voice-over changes, and when the viewer asks again
// (the returned function), and plays the best one; a list that arrives for a triple that is no
// longer current is dropped. Asked again, it resumes where the viewer was in that episode and
// voice-over (else where it would have started). A failure that stands while the service is
// unreachable is retried by itself when the connection returns.
export function useSourceGathering(controller: PlaybackController, failed: boolean) {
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
  const place = useRef<Place | undefined>(undefined);

  useEffect(() => {
    if (!ready) return;
    const asked = { titleId, episodeNumber, voiceOver, ready };
    if (place.current && !sameTriple(place.current.triple, asked)) place.current = undefined;
    const resume = place.current?.position;
    dispatch(setPlayerMessage('Загрузка...'));
    controller.clearFailure();
    // the element stays where the viewer was until the sources to resume there arrive
    if (resume === undefined) controller.seekTo(0);
    void fetchVideoSources(titleId, episodeNumber, voiceOver, '').then((sources) => {
      if (!open.current || !sameTriple(latest.current, asked)) return;
      dispatch(setCurrentQualities(sources));
      dispatch(setCurrentQuality(sources[0]));
      controller.startPlayback(sources[0]?.src);
      const save = watchSaveFor(records.current.pageProps, titleId);
      const startAt = resume ?? (save?.episode === episodeNumber ? save.time : undefined);
      if (startAt !== undefined) controller.seekTo(startAt);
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

  const gatherAgain = useCallback(() => {
    const position = controller.live.position;
    if (position > 0) place.current = { triple: latest.current, position };
    setAttempt((count) => count + 1);
  }, [controller]);

  useRetryOnReturn(failed, gatherAgain);
  return gatherAgain;
}

// Calls `retry` when the connection returns, if a failure stood while the service was unreachable
// and still stands.
function useRetryOnReturn(failed: boolean, retry: () => void) {
  const state = useConnectionState();
  const reconnects = useReconnects();
  const failedOffline = useRef(false);
  const seenReconnects = useRef(reconnects);

  useEffect(() => {
    if (!failed) failedOffline.current = false;
    else if (state === 'unreachable') failedOffline.current = true;
  }, [failed, state]);

  useEffect(() => {
    if (reconnects === seenReconnects.current) return;
    seenReconnects.current = reconnects;
    if (!failedOffline.current) return;
    failedOffline.current = false;
    retry();
  }, [reconnects, retry]);
}
