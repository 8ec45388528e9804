import { invoke, listen, unlisten } from './bridge';

// The host's self-update service and the process restart.

// A newer version the update host offers, as the check answers it.
export interface PendingUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  date: string;
  body: string;
  rawJson: unknown;
}

// The download's progress, in this order: one start, one message per chunk, one finish.
export type UpdateProgress =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data: Record<string, never> };

export const UPDATE_PROGRESS_EVENT = 'updater://progress';

// The pending update when the update host offers a newer version, else null.
export const checkForUpdate = () => invoke<PendingUpdate | null>('updater.check');

// Downloads, verifies and installs the update; completes once the new version is in place.
export async function downloadAndInstall(
  update: PendingUpdate,
  onProgress: (progress: UpdateProgress) => void,
): Promise<void> {
  const listener = await listen<UpdateProgress & { rid: number }>(
    UPDATE_PROGRESS_EVENT,
    (delivery) => {
      if (delivery.rid === update.rid) onProgress(delivery);
    },
  );
  try {
    await invoke<null>('updater.download_and_install', { rid: update.rid });
  } finally {
    unlisten(listener);
  }
}

// Ends the process and starts the (new) executable with the same arguments.
export const restartApp = () => invoke<null>('process.restart');

// The running application's version, e.g. "0.5.3".
export const getAppVersion = () => invoke<string>('app.version');
