export type { VideoSource } from '../../core/records/playerRecords';

// The address the service gives for sources that only signed-in viewers may play.
export const ONLY_AUTH = 'only_auth';

// The origin name of the service's own uploads.
export const OWN_ORIGIN = 'kivora';

export const sameSource = (
  a: { src?: unknown } | null | undefined,
  b: { src?: unknown } | null | undefined,
) => !!a && !!b && a.src === b.src;
