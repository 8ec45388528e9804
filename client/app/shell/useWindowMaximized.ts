import { useEffect, useState } from 'react';

import { unlisten } from '../../core/host/bridge';
import { isWindowMaximized, onWindowState } from '../../core/host/window';

// Whether the window is maximised now, following each change the host reports.
export function useWindowMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let live = true;
    const registration = onWindowState((state) => {
      if (live) setMaximized(state.maximized);
    });
    isWindowMaximized().then(
      (value) => live && setMaximized(value),
      () => {},
    );
    registration.catch((error: unknown) => console.error('Не удалось следить за окном:', error));
    return () => {
      live = false;
      registration.then(unlisten, () => {});
    };
  }, []);

  return maximized;
}
