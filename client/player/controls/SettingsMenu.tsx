import { useRef, type ReactNode } from 'react';

import { setPage } from '../../core/state/commonSlice';
import { useAppDispatch } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import { EpisodeList } from '../menus/EpisodeList';
import { QualityList } from '../menus/QualityList';
import { VoiceOverList } from '../menus/VoiceOverList';
import type { VideoSource } from '../sources/videoSource';
import { usePanelFocus } from './usePanelFocus';

export type MenuState =
  '' | 'menu' | 'speed' | 'quality' | 'other' | 'test' | 'episodes' | 'translations';

export const SPEEDS = [0.25, 0.5, 1, 1.25, 1.5, 2];

interface SettingsMenuProps {
  menu: MenuState;
  setMenu: (menu: MenuState) => void;
  speed: number;
  setSpeed: (speed: number) => void;
  pickQuality: (source: VideoSource) => void;
  opacity: string;
}

function Entry({ icon, text, go }: { icon: string; text: string; go: () => void }) {
  return (
    <button className="button" onClick={go}>
      <Icon name={icon} />
      {text}
    </button>
  );
}

const panelClass: Record<Exclude<MenuState, ''>, string> = {
  menu: 'settings video_obj',
  speed: 'settings video_obj speed',
  quality: 'settings video_obj quality',
  other: 'settings video_obj other',
  test: 'settings video_obj',
  episodes: 'settings video_obj episodes',
  translations: 'settings video_obj translations',
};

// What each panel is called for a screen reader.
const panelName: Record<Exclude<MenuState, ''>, string> = {
  menu: 'Настройки',
  speed: 'Скорость воспроизведения',
  quality: 'Качество',
  other: 'Остальное',
  test: 'Информация для разработчиков',
  episodes: 'Сезоны и серии',
  translations: 'Озвучки',
};

// The player's settings panels: the root menu, speed, quality, the rest, and the episode and
// voice-over panels of the bottom row. A click outside the panel closes it; an open panel holds
// the keyboard focus and gives it back when the menu closes.
export function SettingsMenu({
  menu,
  setMenu,
  speed,
  setSpeed,
  pickQuality,
  opacity,
}: SettingsMenuProps) {
  const dispatch = useAppDispatch();
  const panel = useRef<HTMLDivElement>(null);
  usePanelFocus(menu, panel);
  if (!menu) return null;
  const back = (
    <button className="button title_button" onClick={() => setMenu('menu')}>
      <Icon name="arrow_back" />
      Назад
    </button>
  );
  const content: Record<Exclude<MenuState, ''>, ReactNode> = {
    menu: (
      <>
        <Entry
          icon="slow_motion_video"
          text="Скорость воспроизведения"
          go={() => setMenu('speed')}
        />
        <Entry icon="high_quality" text="Качество" go={() => setMenu('quality')} />
        <Entry icon="more_horiz" text="Остальное" go={() => setMenu('other')} />
      </>
    ),
    speed: (
      <>
        {back}
        {SPEEDS.map((value) => (
          <button
            key={value}
            className={value === speed ? 'button active' : 'button'}
            onClick={() => {
              setSpeed(value);
              setMenu('');
            }}
          >
            {String(value)}
          </button>
        ))}
      </>
    ),
    quality: (
      <>
        {back}
        <QualityList pick={pickQuality} />
      </>
    ),
    other: (
      <>
        {back}
        <Entry
          icon="deployed_code_account"
          text="Информация для разработчиков"
          go={() => setMenu('test')}
        />
        <Entry
          icon="open_in_new"
          text="Смотреть в плеере Kodik"
          go={() => dispatch(setPage('player-kodik'))}
        />
      </>
    ),
    test: back,
    episodes: <EpisodeList />,
    translations: <VoiceOverList />,
  };
  return (
    <>
      <div className="video_obj_close" onClick={() => setMenu('')} />
      <div
        ref={panel}
        className={panelClass[menu]}
        style={{ opacity }}
        role="group"
        aria-label={panelName[menu]}
        tabIndex={-1}
      >
        <div className={menu === 'menu' ? 'video_obj_content menu' : 'video_obj_content'}>
          {content[menu]}
        </div>
      </div>
    </>
  );
}
