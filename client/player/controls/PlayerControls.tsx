import { memo } from 'react';

import { selectCurrentQuality } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import type { PlaybackView } from '../playback/PlaybackController';
import { underway } from '../playback/playbackShown';
import { ManualSkipButton } from '../skips/ManualSkipButton';
import { qualityBadge } from '../sources/qualities';
import { BottomRowButton } from './BottomRowButton';
import { FooterButton } from './FooterButton';
import { NextEpisodeButton } from './NextEpisodeButton';
import type { MenuState } from './SettingsMenu';
import { TimeLabel } from './TimeLabel';
import { Timeline } from './Timeline';
import { VolumeControl } from './VolumeControl';

export interface PlayerActions {
  seekTo: (seconds: number) => void;
  togglePlayPause: () => void;
  setVolume: (volume: number) => void;
  toggleFullscreen: () => void;
  togglePictureInPicture: () => void;
}

interface PlayerControlsProps {
  view: PlaybackView;
  actions: PlayerActions;
  menu: MenuState;
  setMenu: (menu: MenuState) => void;
  opacity: string;
}

// The bottom row's buttons of the left-opening panels.
const PANEL_BUTTONS: { panel: MenuState; icon: string; text: string }[] = [
  { panel: 'episodes', icon: 'horizontal_split', text: 'Сезоны и серии' },
  { panel: 'translations', icon: 'language_japanese_kana', text: 'Озвучки' },
];

// Opens the panel when the menu is closed, closes any open one.
const toggleTo = (menu: MenuState, target: MenuState): MenuState => (menu ? '' : target);

// The layer of controls over the video: the click layer, the big buttons and the footer. Drawn
// again only when what it is given changes.
export const PlayerControls = memo(function PlayerControls({
  view,
  actions,
  menu,
  setMenu,
  opacity,
}: PlayerControlsProps) {
  const quality = useAppSelector(selectCurrentQuality);
  const badge = qualityBadge(
    typeof quality?.quality === 'number' ? quality.quality : Number(quality?.quality),
  );
  const bigButtons = underway(view);

  return (
    <div className="video_container_space" style={{ opacity }}>
      <div className="video_container_play_space3" onClick={actions.togglePlayPause} />
      {bigButtons && (
        <div className="video_container_play_space2">
          <button
            className="f_ui_btn_big back10"
            aria-label="Назад на 10 секунд"
            data-hint="Назад на 10 секунд"
            onClick={() => actions.seekTo(view.position - 10)}
          >
            <Icon name="replay_10" />
          </button>
          <button
            className="f_ui_btn_big play"
            aria-label={view.paused ? 'Смотреть' : 'Пауза'}
            data-hint={view.paused ? 'Смотреть' : 'Пауза'}
            onClick={actions.togglePlayPause}
          >
            <Icon name={view.paused ? 'play_arrow' : 'pause'} />
          </button>
          <button
            className="f_ui_btn_big forward10"
            aria-label="Вперёд на 10 секунд"
            data-hint="Вперёд на 10 секунд"
            onClick={() => actions.seekTo(view.position + 10)}
          >
            <Icon name="forward_10" />
          </button>
        </div>
      )}
      <div className="video_container_footer_ui">
        <div className="footer_ui_row">
          <div className="footer_ui_third footer_ui_left">
            <VolumeControl volume={view.volume} setVolume={actions.setVolume} />
          </div>
          <div className="footer_ui_third footer_ui_center">
            <TimeLabel
              position={view.position}
              duration={view.duration}
              durationKnown={view.durationKnown}
              buffering={view.buffering}
              failed={!!view.failure}
            />
          </div>
          <div className="footer_ui_third footer_ui_right">
            <FooterButton
              icon="settings"
              label={badge ? `Настройки ${badge}` : 'Настройки'}
              className="settings_button"
              onClick={() => setMenu(toggleTo(menu, 'menu'))}
            >
              {badge && <span className="settings_button_quality_text">{badge}</span>}
            </FooterButton>
            <FooterButton
              icon="picture_in_picture"
              label="Картинка в картинке"
              onClick={actions.togglePictureInPicture}
            />
            <FooterButton
              icon="fullscreen"
              label="Во весь экран"
              onClick={actions.toggleFullscreen}
            />
          </div>
        </div>
        <div className="footer_ui_row">
          <Timeline
            position={view.position}
            duration={view.duration}
            durationKnown={view.durationKnown}
            bufferedUntil={view.bufferedUntil}
            seekTo={actions.seekTo}
          />
        </div>
        <div className="footer_ui_row bottom_row">
          <div className="bottom_row_side">
            {PANEL_BUTTONS.map(({ panel, icon, text }) => (
              <BottomRowButton
                key={panel}
                icon={icon}
                onClick={() => setMenu(toggleTo(menu, panel))}
              >
                {text}
              </BottomRowButton>
            ))}
          </div>
          <div className="bottom_row_side">
            <ManualSkipButton position={view.position} seekTo={actions.seekTo} />
            <NextEpisodeButton />
          </div>
        </div>
      </div>
    </div>
  );
});
