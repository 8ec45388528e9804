import './StatusNotices.css';

import { useProbeOnFocus } from '../../../core/connection/useConnection';
import { selectUserInfo } from '../../../core/state/selectors';
import { useAppSelector } from '../../../core/state/store';
import { ConnectionNotice } from './ConnectionNotice';
import { SessionExpiredNotice } from './SessionExpiredNotice';

// Notices over every page just below the title bar, the sign-in screen included; they cover the
// page instead of moving it.
export function StatusNotices() {
  const signedIn = Boolean(useAppSelector(selectUserInfo));
  useProbeOnFocus();
  return (
    <div className="status-notices" aria-live="polite">
      <ConnectionNotice />
      {signedIn && <SessionExpiredNotice />}
    </div>
  );
}
