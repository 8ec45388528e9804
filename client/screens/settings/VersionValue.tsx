import { useEffect, useState } from 'react';

import { osType } from '../../core/host/bridge';
import { getAppVersion } from '../../core/host/updater';

// The running version and the system's type name, asked for whenever the item comes into view.
export function VersionValue({ shown }: { shown: boolean }) {
  const [version, setVersion] = useState('');

  useEffect(() => {
    if (!shown) return;
    let current = true;
    getAppVersion().then(
      (answer) => current && setVersion(answer),
      (error: unknown) => {
        console.error('Не удалось узнать версию приложения:', error);
        if (current) setVersion('error');
      },
    );
    return () => {
      current = false;
    };
  }, [shown]);

  return (
    <div className="value-block">
      {version} ({osType()})
    </div>
  );
}
