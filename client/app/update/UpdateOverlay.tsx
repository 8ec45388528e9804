import '../signIn/SignInScreen.css';
import './UpdateOverlay.css';

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';

import type { PendingUpdate } from '../../core/host/contract';
import {
  cancelUpdate,
  checkForUpdate,
  downloadAndInstall,
  restartApp,
} from '../../core/host/updater';
import { PackageManagerNotice } from './PackageManagerNotice';
import { UpdatedNotice } from './UpdatedNotice';
import { UpdateScreen } from './UpdateScreen';
import { cancellable, foundSteps, stepsAfter, type UpdateSteps } from './updateSteps';

interface Updating {
  update: PendingUpdate;
  steps: UpdateSteps;
  failure: string;
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Checks once per start for a newer version; when one is found, shows the update screen in
// place of `children` while it is downloaded, verified and installed, then restarts into it.
// Until the installation starts, and after a failure, the viewer may go back to the running
// version (a download in progress is cancelled); the next start checks again. A copy the system's
// packages update only names the new version until they go on.
export function UpdateOverlay({ children }: { children: ReactNode }) {
  const [updating, setUpdating] = useState<Updating | null>(null);
  const [systemUpdate, setSystemUpdate] = useState<string | null>(null);
  const checked = useRef(false);
  const abandoned = useRef(false);

  useEffect(() => {
    if (checked.current) return;
    checked.current = true;
    void (async () => {
      let update: PendingUpdate | null;
      try {
        update = await checkForUpdate();
      } catch (error) {
        console.error('ch', error);
        return;
      }
      if (!update) return;
      const found = update;
      if (!found.replaceable) {
        console.log(`found update ${found.version}, installed through the system's packages`);
        setSystemUpdate(found.version);
        return;
      }
      // Shown before the download starts: its first messages can arrive before a scheduled render.
      flushSync(() => setUpdating({ update: found, steps: foundSteps(), failure: '' }));
      console.log(`found update ${found.version} from ${found.date} with notes ${found.body}`);
      try {
        await downloadAndInstall(found, (progress) => {
          if (progress.event === 'Started') {
            console.log(`started downloading ${progress.data.contentLength} bytes`);
          }
          // Each message shows at once, even when several arrive together.
          flushSync(() =>
            setUpdating(
              (current) => current && { ...current, steps: stepsAfter(current.steps, progress) },
            ),
          );
        });
        if (abandoned.current) return;
        await restartApp();
      } catch (error) {
        if (abandoned.current) {
          console.log(`update ${found.version} cancelled: ${errorText(error)}`);
          return;
        }
        console.error('Обновление не установлено:', error);
        setUpdating((current) => current && { ...current, failure: errorText(error) });
      }
    })();
  }, []);

  if (systemUpdate) {
    return <PackageManagerNotice version={systemUpdate} onContinue={() => setSystemUpdate(null)} />;
  }
  if (!updating) {
    return (
      <>
        {children}
        <UpdatedNotice />
      </>
    );
  }
  const goBack = () => {
    if (!updating.failure) {
      abandoned.current = true;
      cancelUpdate(updating.update).catch((error: unknown) =>
        console.error('Загрузку обновления не удалось отменить:', error),
      );
    }
    setUpdating(null);
  };
  const canGoBack = !!updating.failure || cancellable(updating.steps);
  return <UpdateScreen {...updating} onBack={canGoBack ? goBack : null} />;
}
