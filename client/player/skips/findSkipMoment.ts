import { numberOf } from '../../core/records/emptyValues';

type Raw = Record<string, unknown>;

// The first moment, in list order, that covers the position, each reaching back `lead` seconds
// before its start.
export function findSkipMoment(
  position: number,
  moments: Raw[] | null | undefined,
  lead = 0,
): Raw | undefined {
  return (moments ?? []).find(
    (moment) => numberOf(moment.from) - lead <= position && position <= numberOf(moment.to),
  );
}
