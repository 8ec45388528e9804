import { selectCurrentAnime, selectCurrentEpisode } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { formatSeconds } from '../../core/text/formatSeconds';
import { copyMoment, momentLines } from '../skips/momentLines';

interface TimeLabelProps {
  position: number;
  duration: number;
  buffering: boolean;
}

// The elapsed and whole time of the episode, or "загрузка..." until both are known; a click
// copies the moment with the title and episode.
export function TimeLabel({ position, duration, buffering }: TimeLabelProps) {
  const anime = useAppSelector(selectCurrentAnime);
  const episode = useAppSelector(selectCurrentEpisode);
  const loading = !duration || !position || buffering;
  return (
    <div
      className="time_time"
      onClick={() => copyMoment(momentLines(position, duration, anime, episode))}
    >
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
