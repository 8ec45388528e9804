import { useEffect, useRef, type RefObject } from 'react';

import type { MediaCommand } from '../../core/host/contract';
import {
  clearMediaSession,
  onMediaCommand,
  updateMediaSession,
} from '../../core/host/mediaSession';
import { unlisten } from '../../core/host/bridge';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import { setCurrentEpisode } from '../../core/state/commonSlice';
import {
  selectCurrentAnime,
  selectCurrentEpisode,
  selectCurrentTitleId,
  selectCurrentEpisodes,
  selectCurrentTranslation,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { findNextEpisode } from '../controls/findNextEpisode';
import type { PlaybackController } from '../playback/PlaybackController';

const report = (what: string) => (error: unknown) => console.error(`Медиаклавиши: ${what}:`, error);

// Shows the playing episode to the desktop's media controls and answers their calls, while the
// player screen is open. Updates go out only when something a widget shows changes (play state,
// episode, duration, a seek); the desktop runs the position on by itself in between.
export function useMediaKeys(
  controller: PlaybackController,
  video: RefObject<HTMLVideoElement | null>,
  paused: boolean,
  duration: number,
) {
  const dispatch = useAppDispatch();
  const anime = useAppSelector(selectCurrentAnime);
  const episode = useAppSelector(selectCurrentEpisode);
  const episodes = useAppSelector(selectCurrentEpisodes);
  const voiceOver = textOf(useAppSelector(selectCurrentTranslation)?.title);
  const next = findNextEpisode(episode, episodes, voiceOver);
  const titleId = useAppSelector(selectCurrentTitleId) ?? 0;
  const name = textOf(recordOf(recordOf(anime).titles).russian);
  const number = numberOf(recordOf(episode).number);
  const latest = useRef({ next, controller });
  latest.current = { next, controller };

  useEffect(() => {
    const act = (command: MediaCommand) => {
      const { controller, next } = latest.current;
      const playing = !controller.live.paused;
      if (command.action === 'play' && !playing) controller.togglePlayPause();
      else if (command.action === 'pause' && playing) controller.togglePlayPause();
      else if (command.action === 'play_pause') controller.togglePlayPause();
      else if (command.action === 'next' && next) dispatch(setCurrentEpisode(next));
      else if (command.action === 'seek')
        controller.seekTo(controller.live.position + command.offset);
      else if (command.action === 'set_position') controller.seekTo(command.position);
    };
    const listening = onMediaCommand(act);
    return () => {
      void listening.then(unlisten, () => undefined);
      clearMediaSession().catch(report('снятие'));
    };
  }, [dispatch]);

  useEffect(() => {
    if (!episode) return;
    const send = () =>
      updateMediaSession({
        title: name,
        episode: `${number} серия`,
        track: titleId * 100_000 + number,
        playing: !paused,
        position: Math.max(controller.live.position, 0),
        duration: Number.isFinite(duration) ? Math.round(duration) : 0,
        can_next: !!next,
      }).catch(report('обновление'));
    send();
    const element = video.current;
    element?.addEventListener('seeked', send);
    return () => element?.removeEventListener('seeked', send);
  }, [episode, name, number, titleId, paused, duration, next, controller, video]);
}
