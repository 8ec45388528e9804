import { invoke, listen, unlisten } from './bridge';
import type { PendingUpdate, UpdateProgress } from './contract';

// The host's self-update service and the process restart.

export const UPDATE_PROGRESS_EVENT = 'updater://progress' as const;

// The pending update when the update host offers a newer version, else null.
export const checkForUpdate = () => invoke('updater.check');

// Downloads, verifies and installs the update; completes once the new version is in place.
export async function downloadAndInstall(
  update: PendingUpdate,
  onProgress: (progress: UpdateProgress) => void,
): Promise<void> {
  const listener = await listen(UPDATE_PROGRESS_EVENT, (delivery) => {
    if (delivery.rid === update.rid) onProgress(delivery);
  });
  try {
    await invoke('updater.download_and_install', { rid: update.rid });
  } finally {
    unlisten(listener);
  }
}

// Stops the download of `update`; the installation that waits on it then fails.
export const cancelUpdate = (update: PendingUpdate) =>
  invoke('updater.cancel', { rid: update.rid });

// The version this run was restarted into by an update, or null.
export const updatedTo = () => invoke('updater.updated_to');

// Ends the process and starts the (new) executable with the same arguments.
export const restartApp = () => invoke('process.restart');

// The running application's version, e.g. "0.5.3".
export const getAppVersion = () => invoke('app.version');
