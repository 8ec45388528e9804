import { numberOf, textOf } from '../../core/records/emptyValues';
import { selectSkips } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { formatSeconds } from '../../core/text/formatSeconds';
import { findSkipMoment } from '../skips/findSkipMoment';
import { usePointerBar } from './usePointerBar';

const percent = (part: number, whole: number) =>
  `${whole > 0 ? Math.min(Math.max(part / whole, 0), 1) * 100 : 0}%`;

interface TimelineProps {
  position: number;
  duration: number;
  // the duration is the video's own, not the placeholder before it is known
  durationKnown: boolean;
  bufferedUntil: number;
  seekTo: (seconds: number) => void;
}

// The seek bar: elapsed, buffered, skip moments, and the time under the pointer once the video's
// own duration is known (a time counted on the placeholder would be made up).
export function Timeline({
  position,
  duration,
  durationKnown,
  bufferedUntil,
  seekTo,
}: TimelineProps) {
  const skips = useAppSelector(selectSkips);
  const { bar, pointer, fraction, handlers } = usePointerBar((picked) => seekTo(duration * picked));
  const hoverSecond = Math.round(duration * fraction);
  const moment = findSkipMoment(hoverSecond, skips);
  const bubble = formatSeconds(hoverSecond) + (moment ? ` (${textOf(moment.momentType)})` : '');

  return (
    <div className="ui_timeline" ref={bar}>
      <div className="ui_timeline_buffer" style={{ width: percent(bufferedUntil, duration) }} />
      {(skips ?? []).map((skip, index) => (
        <div
          key={String(skip.id ?? index)}
          className="ui_timeline_highlight"
          style={{
            left: percent(numberOf(skip.from), duration),
            width: percent(numberOf(skip.to) - numberOf(skip.from), duration),
          }}
        />
      ))}
      <div className="ui_timeline_current" style={{ width: percent(position, duration) }} />
      <div
        className="ui_timeline_current_current_circle"
        style={{ width: percent(position, duration) }}
      >
        <div className="current_circle" />
      </div>
      {pointer.hovering && (
        <div className="ui_timeline_cursor" style={{ width: `${fraction * 100}%` }}>
          {durationKnown && <div className="cursor_time">{bubble}</div>}
        </div>
      )}
      <div className="ui_timeline_hover_cont" data-testid="timeline" {...handlers} />
    </div>
  );
}
