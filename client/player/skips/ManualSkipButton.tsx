import { useState } from 'react';

import { getSkipTime } from '../../core/persistence/preferenceHelpers';
import { DEFAULT_SKIP_TIME } from '../../core/persistence/storageKeys';
import { BottomRowButton } from '../controls/BottomRowButton';

interface ManualSkipButtonProps {
  position: number;
  seekTo: (seconds: number) => void;
}

// Jumps forward by the viewer's step (read once when the player opens).
export function ManualSkipButton({ position, seekTo }: ManualSkipButtonProps) {
  const [step] = useState(() => getSkipTime() || DEFAULT_SKIP_TIME);
  return (
    <BottomRowButton icon="fast_forward" onClick={() => seekTo(position + step)}>
      {`+${step} (сек)`}
    </BottomRowButton>
  );
}
