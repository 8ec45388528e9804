import type { PendingUpdate } from '../../core/host/contract';
import { Logo } from '../../core/ui/Logo';
import { Icon } from '../../core/ui/Icon';
import { Spinner } from '../../core/ui/Spinner';
import { useEscapeKey } from '../../core/ui/useEscapeKey';
import { downloadAmount } from './downloadAmount';
import { STEP_DOWNLOADING, type UpdateSteps } from './updateSteps';

export interface UpdateScreenProps {
  update: PendingUpdate;
  steps: UpdateSteps;
  failure: string;
  // the way back to the running version, when there is one now
  onBack: (() => void) | null;
}

// The update in progress: the version being installed, the step in progress (failed, once
// something failed) above the steps done, the download's progress, and the way back.
export function UpdateScreen({ update, steps, failure, onBack }: UpdateScreenProps) {
  // Escape does what the way back's button does.
  useEscapeKey(!!onBack, () => onBack?.());
  const downloading = steps.status === STEP_DOWNLOADING && !failure;
  const amount = downloadAmount(steps.received, steps.total);
  return (
    <div className="update-screen">
      <Logo />
      <p className="update-version">Обновление до версии {update.version}</p>
      <div className="update-steps">
        <p className={`update-step ${failure ? 'failed' : 'current'}`}>
          {failure ? <Icon name="close" /> : <Spinner />}
          {failure ? steps.status : `${steps.status}...`}
        </p>
        {downloading && (
          <div className="update-download">
            <div
              className="update-bar"
              role="progressbar"
              aria-label={STEP_DOWNLOADING}
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={
                amount.fraction === null ? undefined : Math.round(amount.fraction * 100)
              }
              aria-valuetext={amount.text}
            >
              <div
                className={`update-bar-fill ${amount.fraction === null ? 'unknown' : ''}`}
                style={
                  amount.fraction === null ? undefined : { width: `${amount.fraction * 100}%` }
                }
              />
            </div>
            <p className="update-amount">{amount.text}</p>
          </div>
        )}
        {steps.done.map((step, index) => (
          <p className="update-step done" key={index}>
            <Icon name="check" />
            {step}
          </p>
        ))}
      </div>
      {failure && (
        <p className="update-failure" role="alert">
          Не удалось установить обновление {update.version}: {failure}
        </p>
      )}
      {onBack && (
        <button className="update-back" type="button" onClick={onBack}>
          Продолжить с версией {update.currentVersion}
        </button>
      )}
    </div>
  );
}
