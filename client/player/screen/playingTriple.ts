import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';

// The title, episode and voice-over the player works on; `ready` only once the episode is the
// title's own, so nothing is asked or saved for the previous title's episode under a new title.
export interface PlayingTriple {
  titleId: number;
  episodeNumber: number;
  voiceOver: string;
  ready: boolean;
}

export function playingTriple(
  titleId: number | undefined,
  episode: unknown,
  translation: unknown,
): PlayingTriple {
  const ep = recordOf(episode);
  return {
    titleId: titleId ?? 0,
    episodeNumber: numberOf(ep.number),
    voiceOver: textOf(recordOf(translation).title),
    ready: titleId !== undefined && !!episode && !!translation && numberOf(ep.anime_id) === titleId,
  };
}

export const sameTriple = (a: PlayingTriple, b: PlayingTriple) =>
  a.titleId === b.titleId && a.episodeNumber === b.episodeNumber && a.voiceOver === b.voiceOver;
