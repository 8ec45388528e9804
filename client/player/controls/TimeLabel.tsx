import { selectCurrentAnime, selectCurrentEpisode } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { formatSeconds } from '../../core/text/formatSeconds';
import { underway } from '../playback/playbackShown';
import { copyMoment, momentLines } from '../skips/momentLines';

interface TimeLabelProps {
  position: number;
  duration: number;
  durationKnown: boolean;
  buffering: boolean;
  // nothing plays: the label says so instead of loading
  failed: boolean;
}

const label = (props: TimeLabelProps) => {
  if (props.failed) return '—';
  if (!underway(props)) return 'загрузка...';
  return (
    <>
      <span className="time_time_current">{formatSeconds(Math.round(props.position))}</span>
      <span className="time_time_div">/</span>
      <span className="time_time_duration">{formatSeconds(Math.round(props.duration))}</span>
    </>
  );
};

// The elapsed and whole time of the episode, or "загрузка..." until both are known; a click
// copies the moment with the title and episode.
export function TimeLabel(props: TimeLabelProps) {
  const anime = useAppSelector(selectCurrentAnime);
  const episode = useAppSelector(selectCurrentEpisode);
  const { position, duration } = props;
  return (
    <div
      className="time_time"
      onClick={() => copyMoment(momentLines(position, duration, anime, episode))}
    >
      {label(props)}
    </div>
  );
}
