import { selectCurrentQuality } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import type { PlaybackView } from '../playback/PlaybackController';
import { ManualSkipButton } from '../skips/ManualSkipButton';
import { qualityBadge } from '../sources/qualities';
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

// Opens the panel when the menu is closed, closes any open one.
const toggleTo = (menu: MenuState, target: MenuState): MenuState => (menu ? '' : target);

// The layer of controls over the video: the click layer, the big buttons and the footer.
export function PlayerControls({ view, actions, menu, setMenu, opacity }: PlayerControlsProps) {
  const quality = useAppSelector(selectCurrentQuality);
  const badge = qualityBadge(
    typeof quality?.quality === 'number' ? quality.quality : Number(quality?.quality),
  );
  const bigButtons = !!view.duration && !!view.position && !view.buffering;

  return (
    <div className="video_container_space" style={{ opacity }}>
      <div className="video_container_play_space3" onClick={actions.togglePlayPause} />
      {bigButtons && (
        <div className="video_container_play_space2">
          <button
            className="f_ui_btn_big back10"
            aria-label="Назад на 10 секунд"
            onClick={() => actions.seekTo(view.position - 10)}
          >
            <Icon name="replay_10" />
          </button>
          <button
            className="f_ui_btn_big play"
            aria-label={view.paused ? 'Смотреть' : 'Пауза'}
            onClick={actions.togglePlayPause}
          >
            <Icon name={view.paused ? 'play_arrow' : 'pause'} />
          </button>
          <button
            className="f_ui_btn_big forward10"
            aria-label="Вперёд на 10 секунд"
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
              buffering={view.buffering}
            />
          </div>
          <div className="footer_ui_third footer_ui_right">
            <button
              className="f_ui_btn settings_button"
              aria-label="Настройки"
              onClick={() => setMenu(toggleTo(menu, 'menu'))}
            >
              <Icon name="settings" />
              {badge && <span className="settings_button_quality_text">{badge}</span>}
            </button>
            <button
              className="f_ui_btn"
              aria-label="Картинка в картинке"
              onClick={actions.togglePictureInPicture}
            >
              <Icon name="picture_in_picture" />
            </button>
            <button
              className="f_ui_btn"
              aria-label="Во весь экран"
              onClick={actions.toggleFullscreen}
            >
              <Icon name="fullscreen" />
            </button>
          </div>
        </div>
        <div className="footer_ui_row">
          <Timeline
            position={view.position}
            duration={view.duration}
            bufferedUntil={view.bufferedUntil}
            seekTo={actions.seekTo}
          />
        </div>
        <div className="footer_ui_row bottom_row">
          <div className="bottom_row_side">
            <button
              className="bottom_row_episodes bottom_row_part no350"
              onClick={() => setMenu(toggleTo(menu, 'episodes'))}
            >
              <Icon name="horizontal_split" className="bottom_row_episodes_icon" />
              Сезоны и серии
            </button>
            <button
              className="bottom_row_episodes bottom_row_part no350"
              onClick={() => setMenu(toggleTo(menu, 'translations'))}
            >
              <Icon name="language_japanese_kana" className="bottom_row_episodes_icon" />
              Озвучки
            </button>
          </div>
          <div className="bottom_row_side">
            <ManualSkipButton position={view.position} seekTo={actions.seekTo} />
            <NextEpisodeButton />
          </div>
        </div>
      </div>
    </div>
  );
}
