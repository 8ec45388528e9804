import { useEffect, useRef } from 'react';

import { useWsRef } from '../../core/events/EventsChannelContext';
import { watchDataMessage } from '../../core/events/watchDataMessage';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import {
  selectCurrentAnime,
  selectCurrentEpisode,
  selectCurrentTitleId,
  selectCurrentTranslation,
} from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { afterHandOver } from './afterHandOver';
import { REPORT_PERIOD_MS, saveBody, sendSave } from './saveBody';

// Until the video tells its length, reports carry this one.
const UNKNOWN_DURATION = 3599;
// The events message follows the save once it is on its way; a save held back longer (a token
// renewal that hangs) does not hold "watching" back beyond this.
export const EVENTS_WAIT_LIMIT_MS = 3000;

export interface LivePlayback {
  position: number;
  duration: number;
  // false while a (re)started source has not yet played at the place it was sent to: its
  // position is not the viewer's yet
  resumed: boolean;
}

// Every 14.1 s while the position is above 0 (paused or not): sends the position's save to the
// service, then tells the events channel. The period starts anew whenever the title, episode or voice-over
// changes, and reports name the ones current when it started. `ready` holds reports back while
// the episode does not yet belong to the title.
export function useProgressReports(live: () => LivePlayback, ready: boolean) {
  const anime = useAppSelector(selectCurrentAnime);
  const episode = useAppSelector(selectCurrentEpisode);
  const voiceOver = useAppSelector(selectCurrentTranslation);
  const wsRef = useWsRef();
  const records = useRef({ anime, episode, voiceOver });
  records.current = { anime, episode, voiceOver };
  const liveNow = useRef(live);
  liveNow.current = live;

  const titleId = useAppSelector(selectCurrentTitleId) ?? 0;
  const episodeNumber = numberOf(recordOf(episode).number);
  const voiceOverTitle = voiceOver ? textOf(recordOf(voiceOver).title) : undefined;

  useEffect(() => {
    if (!ready) return;
    const started = records.current;
    // The events channel hears of the tick once the save is on its way, not when the service
    // answers it: a slow save would let friends' "watching" lapse.
    const report = () => {
      const { position, duration, resumed } = liveNow.current();
      if (!(position > 0) || !resumed) return;
      const tellEvents = () =>
        void wsRef.current?.send(
          watchDataMessage({
            title: started.anime,
            episode: started.episode,
            voiceOver: started.voiceOver,
            position,
          }),
        );
      afterHandOver(
        (onSent) =>
          sendSave(
            saveBody({
              titleId,
              episodeNumber,
              voiceOver: voiceOverTitle,
              time: position,
              duration: Number.isFinite(duration) && duration > 0 ? duration : UNKNOWN_DURATION,
            }),
            onSent,
          ),
        tellEvents,
        EVENTS_WAIT_LIMIT_MS,
      );
    };
    const timer = setInterval(report, REPORT_PERIOD_MS);
    return () => clearInterval(timer);
  }, [ready, titleId, episodeNumber, voiceOverTitle, wsRef]);
}
