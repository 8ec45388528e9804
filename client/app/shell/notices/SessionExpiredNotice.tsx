import { useSessionRefusal } from '../../../core/session/useSessionRefusal';
import { useAppDispatch } from '../../../core/state/store';
import { signOut } from '../../../core/session/signOut';

// Stays while the signed-in viewer's session is refused; "Войти снова" does what the exit
// control does.
export function SessionExpiredNotice() {
  const dispatch = useAppDispatch();
  const { expired } = useSessionRefusal();
  if (!expired) return null;
  return (
    <div className="status-notice expired" role="alert">
      Сессия истекла. Войдите снова, чтобы продолжить.
      <button type="button" className="status-notice-button" onClick={() => void dispatch(signOut())}>
        Войти снова
      </button>
    </div>
  );
}
