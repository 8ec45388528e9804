import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { config } from '../../core/config/config';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import { getPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';
import { expectRecordList } from '../../core/api/answerShape';
import { compareQualities, isUpscaled, qualityName } from './qualities';
import { failureMessage, sendErrorReport } from './sendErrorReport';
import { OWN_ORIGIN, type VideoSource } from './videoSource';

const REPORT = 'v3_get_sources;';

// An origin that failed (also with an answer of the wrong shape) is logged and reported.
function originFailed(error: string[]): void {
  console.error('Не удалось получить источники:', error.join('; '));
  sendErrorReport(REPORT, error);
}

function altConnection(): string {
  try {
    return getPreference(PreferenceKey.playerAltConn) ?? '';
  } catch {
    return '';
  }
}

const hasQuality = (sources: VideoSource[], qualities: number[]) =>
  sources.some((source) => qualities.includes(source.quality));

function ownSource(raw: unknown): VideoSource {
  const record = recordOf(raw);
  const quality = numberOf(record.quality);
  const tags = [
    `Загрузил: ${textOf(record.uploader)}`,
    qualityName(quality),
    textOf(record.translation),
  ];
  if (isUpscaled(quality)) tags.push('AI');
  return { ...record, quality, src: textOf(record.src), srcName: OWN_ORIGIN, tags };
}

function fallbackSource(raw: unknown): VideoSource {
  const record = recordOf(raw);
  const quality = numberOf(record.quality);
  const srcName = textOf(record.srcName);
  return {
    quality,
    src: textOf(record.src),
    srcName,
    tags: [qualityName(quality), `Источник: ${srcName}`],
  };
}

async function fetchFallback(
  source: string,
  titleId: number,
  episode: number,
  translation: string,
  viewerIp: string,
): Promise<VideoSource[]> {
  const ip = viewerIp || config.placeholderIp;
  const rnd = Math.floor(Math.random() * 1000);
  const address =
    config.videoSourceHost +
    apiPath`videos/sources/${titleId}/${episode}?translation=${translation}&source=${source}&ip=${ip}&rnd=${rnd}`;
  return expectRecordList(await ApiClient.get(address), source).map(fallbackSource);
}

// Gathers the playable sources of one episode in one voice-over: the service's own uploads, then
// AniLibria and Kodik when the better qualities are missing. Never fails: a failing origin is
// reported and contributes nothing. Highest quality first.
export async function fetchVideoSources(
  titleId: number,
  episode: number,
  translation: string,
  viewerIp: string,
): Promise<VideoSource[]> {
  const alt = altConnection();
  const ownPath = apiPath`kodik/additional/${titleId}/${episode}?translation=${translation}`;
  let own: VideoSource[] = [];
  try {
    own = expectRecordList(
      await ApiClient.get(config.videoSourceHost + ownPath + apiPath`&alt=${alt}`),
      OWN_ORIGIN,
    ).map(ownSource);
  } catch (error) {
    originFailed([OWN_ORIGIN, failureMessage(error), config.videoSourceHost + ownPath]);
  }

  let anilibria: VideoSource[] = [];
  if (
    translation.toLowerCase() === config.anilibriaSource.toLowerCase() &&
    !hasQuality(own, [720, 1080])
  ) {
    try {
      anilibria = await fetchFallback(
        config.anilibriaSource,
        titleId,
        episode,
        translation,
        viewerIp,
      );
    } catch (error) {
      originFailed(['anilibria', failureMessage(error)]);
    }
  }

  let kodik: VideoSource[] = [];
  if (!hasQuality([...anilibria, ...own], [720, 1080, 576])) {
    try {
      kodik = await fetchFallback('kodik', titleId, episode, translation, viewerIp);
    } catch (error) {
      originFailed(['kodik', failureMessage(error)]);
    }
  }

  return [...own, ...anilibria, ...kodik].sort(compareQualities);
}
