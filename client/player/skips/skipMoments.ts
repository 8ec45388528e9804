import { flagOf, textOf } from '../../core/records/emptyValues';
import type { SkipMoment } from '../../core/records/playerRecords';

// The moments of the chosen voice-over that the viewer's category lets through: "none" keeps
// nothing, "verified" (also an empty or one-character value) only moderated ones, anything
// else all of them.
export function keptSkipMoments(
  answer: readonly object[],
  voiceOver: string,
  category: string | null | undefined,
): SkipMoment[] {
  const kind = !category || category.length <= 1 ? 'verified' : category;
  if (kind === 'none') return [];
  return (answer as SkipMoment[]).filter(
    (moment) =>
      textOf(moment.translation) === voiceOver && (kind !== 'verified' || flagOf(moment.moderated)),
  );
}
