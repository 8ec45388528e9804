import { useEffect, useState } from 'react';

import { updatedTo } from '../../core/host/updater';

const SHOWN_MS = 6000;

// After a restart into an update, says so for a few seconds.
export function UpdatedNotice() {
  const [version, setVersion] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    updatedTo().then(
      (updated) => current && setVersion(updated),
      (error: unknown) => console.error('Версия после обновления неизвестна:', error),
    );
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    if (!version) return;
    console.log(`Обновлено до версии ${version}`);
    const timer = setTimeout(() => setVersion(null), SHOWN_MS);
    return () => clearTimeout(timer);
  }, [version]);

  if (!version) return null;
  return (
    <p className="update-notice" role="status">
      Обновлено до версии {version}
    </p>
  );
}
