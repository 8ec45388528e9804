import './PlayerScreen.css';
import '../controls/controls.css';
import '../menus/menus.css';

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { setCurrentQuality, setPlayerMessage } from '../../core/state/commonSlice';
import {
  selectCurrentEpisode,
  selectCurrentTitleId,
  selectCurrentQuality,
  selectCurrentTranslation,
  selectFullscreen,
  selectSkips,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { Spinner } from '../../core/ui/Spinner';
import { PlayerControls, type PlayerActions } from '../controls/PlayerControls';
import { SettingsMenu, type MenuState } from '../controls/SettingsMenu';
import { useActivity } from '../controls/useActivity';
import { usePlayerKeys } from '../controls/usePlayerKeys';
import { useMediaKeys } from '../mediaKeys/useMediaKeys';
import { NextEpisodeOffer } from '../nextEpisode/NextEpisodeOffer';
import { isControl, type KeyEffect } from '../controls/keyboard';
import {
  initialView,
  PlaybackController,
  storedVolume,
  type PlaybackView,
} from '../playback/PlaybackController';
import { loadingShown } from '../playback/playbackShown';
import { sameSource, type VideoSource } from '../sources/videoSource';
import { PlaybackFailure } from './PlaybackFailure';
import { PlayerMessageOverlay } from './PlayerMessageOverlay';
import { useEpisodeLoading } from './useEpisodeLoading';
import { useProgressReports } from '../progress/useProgressReports';
import { SkipModule } from '../skips/SkipModule';
import { useSkipMoments } from '../skips/useSkipMoments';
import { playingTriple } from './playingTriple';
import { serviceReachable } from './serviceReachable';
import { useSourceGathering } from './useSourceGathering';
import { togglePictureInPicture, toggleFullscreen } from './windowActions';

const OPACITY = { shown: '1', fading: '0', hidden: '0' } as const;

// While the controls are hidden, a time update that changes only the position shows nothing
// (the skip offers follow the position on their own): the screen is not drawn anew for it.
const unseen = (shown: PlaybackView, change: Partial<PlaybackView>, controlsHidden: boolean) =>
  controlsHidden &&
  Object.entries(change).every(
    ([key, value]) => key === 'position' || shown[key as keyof PlaybackView] === value,
  );

// The client's own player: one episode of the current title in the current voice-over and
// quality, filling the window, with its controls over the video.
export function PlayerScreen() {
  const dispatch = useAppDispatch();
  const fullscreen = useAppSelector(selectFullscreen);
  const fullscreenNow = useRef(fullscreen);
  fullscreenNow.current = fullscreen;
  const currentQuality = useAppSelector(selectCurrentQuality);
  const video = useRef<HTMLVideoElement>(null);
  const [view, setView] = useState<PlaybackView>(initialView);
  const [ticking, setTicking] = useState(false);
  const [menu, setMenu] = useState<MenuState>('');
  const menuNow = useRef(menu);
  menuNow.current = menu;
  const [speed, setSpeed] = useState(1);
  const pokeRef = useRef<() => void>(() => undefined);
  const hidden = useRef(false);

  const controller = useMemo(
    () =>
      new PlaybackController({
        onView: (change) =>
          setView((shown) =>
            unseen(shown, change, hidden.current) ? shown : { ...shown, ...change },
          ),
        showMessage: (text) => dispatch(setPlayerMessage(text)),
        onActivity: () => pokeRef.current(),
        onFirstStart: () => setTicking(true),
        serviceReachable,
      }),
    [dispatch],
  );
  const { phase, poke } = useActivity(ticking, view.paused);
  pokeRef.current = poke;
  hidden.current = phase === 'hidden';

  useEffect(() => {
    if (!video.current) return;
    controller.attach(video.current);
    return () => controller.detach();
  }, [controller]);

  useEpisodeLoading();
  const gatherAgain = useSourceGathering(controller, view.failure !== '');
  const playing = playingTriple(
    useAppSelector(selectCurrentTitleId),
    useAppSelector(selectCurrentEpisode),
    useAppSelector(selectCurrentTranslation),
  );
  useProgressReports(() => controller.live, playing.ready);
  useSkipMoments(playing.titleId, playing.episodeNumber, playing.voiceOver, playing.ready);
  const skips = useAppSelector(selectSkips);

  const actions: PlayerActions = useMemo(
    () => ({
      seekTo: (seconds) => controller.seekTo(seconds),
      togglePlayPause: () => controller.togglePlayPause(),
      setVolume: (volume) => controller.setVolume(volume),
      toggleFullscreen: () => void toggleFullscreen(fullscreenNow.current),
      togglePictureInPicture: () => togglePictureInPicture(video.current),
    }),
    [controller],
  );

  const act = useCallback(
    (effect: KeyEffect) => {
      if (effect.kind === 'fullscreen') actions.toggleFullscreen();
      else if (effect.kind === 'playPause') actions.togglePlayPause();
      else if (effect.kind === 'seek') actions.seekTo(effect.to);
      else if (effect.kind === 'volume') actions.setVolume(effect.to);
      else if (effect.kind === 'closeMenu') setMenu('');
    },
    [actions],
  );
  usePlayerKeys(
    () => ({
      ...controller.live,
      fullscreen: fullscreenNow.current,
      storedVolume: storedVolume(),
      menuOpen: menuNow.current !== '',
      controlFocused: isControl(document.activeElement),
    }),
    act,
    poke,
  );
  useMediaKeys(controller, video, view.paused, view.durationKnown ? Math.round(view.duration) : 0);

  const chooseSpeed = (rate: number) => {
    setSpeed(rate);
    controller.setSpeed(rate);
  };
  const pickQuality = (source: VideoSource) => {
    setMenu('');
    if (sameSource(source, currentQuality)) return;
    dispatch(setCurrentQuality(source));
    controller.switchSource(source.src);
  };

  // Hidden controls keep the values they last showed: nothing of them is seen, so they are not
  // drawn anew on every time update while a video plays untouched; they catch up as they show.
  const controlsView = useRef(view);
  if (phase !== 'hidden') controlsView.current = { ...view, position: controller.live.position };

  const spinner = !view.failure && loadingShown(view);
  const opacity = OPACITY[phase];
  return (
    <div
      className={`video_container activity_${phase}${fullscreen ? ' fullscreen' : ''}`}
      data-testid="player-screen"
      onMouseMove={poke}
    >
      <video className="video_container_video" ref={video} autoPlay />
      <div className="video_container_loader_space">
        {spinner && <Spinner size={23} color="#eee" />}
      </div>
      <PlayerMessageOverlay />
      <PlaybackFailure reason={view.failure} retry={gatherAgain} />
      <SkipModule
        skips={skips}
        onPosition={controller.onPosition}
        live={() => ({ ...controller.live, buffering: view.buffering })}
        active={phase !== 'hidden'}
        seekTo={actions.seekTo}
      />
      <SettingsMenu
        menu={menu}
        setMenu={setMenu}
        speed={speed}
        setSpeed={chooseSpeed}
        pickQuality={pickQuality}
        opacity={opacity}
      />
      <PlayerControls
        view={controlsView.current}
        actions={actions}
        menu={menu}
        setMenu={setMenu}
        opacity={opacity}
      />
      <NextEpisodeOffer video={video} />
    </div>
  );
}
