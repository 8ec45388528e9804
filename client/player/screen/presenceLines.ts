import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';

// The two Discord lines while an episode plays.
export function presenceLines(
  anime: unknown,
  episode: unknown,
  voiceOverTitle: string,
): [string, string] {
  const title = recordOf(anime);
  const name = textOf(recordOf(title.titles).russian).slice(0, 32);
  const details = `Смотрит ${name}${title.uhd === true ? ' в 4К' : ''}`;
  return [details, `${numberOf(recordOf(episode).number)} серия (${voiceOverTitle})`];
}
