import { FooterButton } from './FooterButton';
import { usePointerBar } from './usePointerBar';

const DEFAULT_VOLUME = 75;

// The mute button and the volume bar that opens beside it.
export function VolumeControl({
  volume,
  setVolume,
}: {
  volume: number;
  setVolume: (volume: number) => void;
}) {
  const { bar, pointer, fraction, handlers } = usePointerBar((picked) => setVolume(picked * 100));
  return (
    <div className="footer_ui_volume">
      <FooterButton
        icon={volume === 0 ? 'no_sound' : 'volume_up'}
        label={volume === 0 ? 'Включить звук' : 'Выключить звук'}
        onClick={() => setVolume(volume === 0 ? DEFAULT_VOLUME : 0)}
      />
      <div className="volume_timeline" ref={bar} data-testid="volume" {...handlers}>
        <div className="volume_timeline_current" style={{ width: `${volume}%` }} />
        {pointer.hovering && (
          <div className="volume_timeline_cursor" style={{ width: `${fraction * 100}%` }} />
        )}
      </div>
    </div>
  );
}
