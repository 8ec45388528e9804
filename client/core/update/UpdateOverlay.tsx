import '../signIn/SignInScreen.css';
import './UpdateOverlay.css';

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';

import type { PendingUpdate } from '../host/contract';
import { checkForUpdate, downloadAndInstall, restartApp } from '../host/updater';
import { Logo } from '../signIn/Logo';
import { Icon } from '../ui/Icon';
import { Spinner } from '../ui/Spinner';
import { useEscapeKey } from '../ui/useEscapeKey';
import { PackageManagerNotice } from './PackageManagerNotice';
import { foundSteps, stepsAfter, type UpdateSteps } from './updateSteps';

interface Updating {
  update: PendingUpdate;
  steps: UpdateSteps;
  failure: string;
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Checks once per start for a newer version; when one is found, shows the update screen in
// place of `children` while it is downloaded, verified and installed, then restarts into it.
// After a failure the screen names it and offers a way back to the running version; the next
// start checks again. A copy the viewer cannot replace only names the new version until they go on.
export function UpdateOverlay({ children }: { children: ReactNode }) {
  const [updating, setUpdating] = useState<Updating | null>(null);
  const [systemUpdate, setSystemUpdate] = useState<string | null>(null);
  const checked = useRef(false);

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
        await restartApp();
      } catch (error) {
        console.error('Обновление не установлено:', error);
        setUpdating((current) => current && { ...current, failure: errorText(error) });
      }
    })();
  }, []);

  if (systemUpdate) {
    return <PackageManagerNotice version={systemUpdate} onContinue={() => setSystemUpdate(null)} />;
  }
  if (!updating) return children;
  return <UpdateScreen {...updating} onBack={() => setUpdating(null)} />;
}

function UpdateScreen({ update, steps, failure, onBack }: Updating & { onBack: () => void }) {
  // Escape does what the failure's button does.
  useEscapeKey(!!failure, onBack);
  return (
    <div className="update-screen">
      <Logo />
      <div className="update-steps">
        <p className={`update-step ${failure ? 'failed' : 'current'}`}>
          {failure ? <Icon name="close" /> : <Spinner />}
          {steps.status}...
        </p>
        {steps.done.map((step, index) => (
          <p className="update-step done" key={index}>
            <Icon name="check" />
            {step}
          </p>
        ))}
      </div>
      {failure && (
        <>
          <p className="update-failure" role="alert">
            Не удалось установить обновление {update.version}: {failure}
          </p>
          <button className="update-back" type="button" onClick={onBack}>
            Продолжить с версией {update.currentVersion}
          </button>
        </>
      )}
    </div>
  );
}
