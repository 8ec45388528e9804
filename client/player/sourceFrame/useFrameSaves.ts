import { useEffect, type RefObject } from 'react';

import { REPORT_PERIOD_MS, saveBody, sendSave } from '../progress/saveBody';
import type { FrameValues } from './frameMessages';

// Every 14.1 s, while the outside player has reported a position, saves it on the service. The
// period starts anew when the title changes.
export function useFrameSaves(titleId: number | null, values: RefObject<FrameValues>) {
  useEffect(() => {
    const timer = setInterval(() => {
      const { position, duration, episodeNumber, voiceOver } = values.current;
      if (!(position > 0)) return;
      void sendSave(
        saveBody({ titleId: titleId ?? 0, episodeNumber, voiceOver, time: position, duration }),
      );
    }, REPORT_PERIOD_MS);
    return () => clearInterval(timer);
  }, [titleId, values]);
}
