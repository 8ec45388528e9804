import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';

// The two Discord lines while an episode plays.
export function presenceLines(
  anime: unknown,
  episode: unknown,
  voiceOverTitle: string,
): [string, string] {
  const title = recordOf(anime);
  // the first 32 characters, counted by code point so that no emoji is split
  const name = [...textOf(recordOf(title.titles).russian)].slice(0, 32).join('');
  const details = `Смотрит ${name}${title.uhd === true ? ' в 4К' : ''}`;
  return [details, `${numberOf(recordOf(episode).number)} серия (${voiceOverTitle})`];
}
