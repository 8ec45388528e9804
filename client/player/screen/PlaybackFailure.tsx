import { selectPlayerMessage } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';

interface PlaybackFailureProps {
  reason: string;
  retry: () => void;
}

// Why nothing plays, in the middle of the screen once the message pill has gone, with a way to
// gather the sources again.
export function PlaybackFailure({ reason, retry }: PlaybackFailureProps) {
  const message = useAppSelector(selectPlayerMessage);
  if (!reason || message) return null;
  return (
    <div className="player_failure" role="alert">
      <div className="player_failure_reason">{reason}</div>
      <button className="player_failure_retry" onClick={retry}>
        Повторить
      </button>
    </div>
  );
}
