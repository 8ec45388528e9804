import { Logo } from '../../core/ui/Logo';
import { useEscapeKey } from '../../core/ui/useEscapeKey';

// In place of the page area when a newer version exists but the system's packages install it.
export function PackageManagerNotice({
  version,
  onContinue,
}: {
  version: string;
  onContinue: () => void;
}) {
  // Escape does what the button does.
  useEscapeKey(true, onContinue);
  return (
    <div className="update-screen">
      <Logo />
      <p className="update-system" role="status">
        Доступна версия {version}. Обновите приложение через менеджер пакетов.
      </p>
      <button className="update-back" type="button" onClick={onContinue}>
        Продолжить
      </button>
    </div>
  );
}
