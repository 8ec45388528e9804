import { config } from '../../core/config/config';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import { formatSeconds } from '../../core/text/formatSeconds';

// The host name of the service's site, as a viewer would type it.
function siteHostName(): string {
  try {
    return new URL(config.siteHost).host;
  } catch {
    return config.siteHost;
  }
}

// The four lines the time label copies: the moment, the title, the episode and the site.
export function momentLines(position: number, duration: number, anime: unknown, episode: unknown) {
  return [
    `Момент: ${formatSeconds(Math.round(position))} / ${formatSeconds(Math.round(duration))}`,
    `Аниме: ${textOf(recordOf(recordOf(anime).titles).russian)}`,
    `Эпизод: ${numberOf(recordOf(episode).number)}`,
    `Смотри на ${siteHostName()}`,
  ].join('\n');
}

// Puts the lines on the clipboard; a refusal is ignored.
export function copyMoment(text: string) {
  navigator.clipboard?.writeText(text).catch(() => undefined);
}
