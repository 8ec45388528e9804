import { formatSeconds } from '../../core/text/formatSeconds';

interface TimeLabelProps {
  position: number;
  duration: number;
  buffering: boolean;
}

// The elapsed and whole time of the episode, or "загрузка..." until both are known.
export function TimeLabel({ position, duration, buffering }: TimeLabelProps) {
  const loading = !duration || !position || buffering;
  return (
    <div className="time_time">
      {loading ? (
        'загрузка...'
      ) : (
        <>
          <span className="time_time_current">{formatSeconds(Math.round(position))}</span>
          <span className="time_time_div">/</span>
          <span className="time_time_duration">{formatSeconds(Math.round(duration))}</span>
        </>
      )}
    </div>
  );
}
