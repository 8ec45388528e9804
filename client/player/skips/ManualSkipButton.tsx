import { useState } from 'react';

import { getSkipTime } from '../../core/persistence/preferenceHelpers';
import { DEFAULT_SKIP_TIME } from '../../core/persistence/storageKeys';
import { Icon } from '../../core/ui/Icon';

interface ManualSkipButtonProps {
  position: number;
  seekTo: (seconds: number) => void;
}

// Jumps forward by the viewer's step (read once when the player opens).
export function ManualSkipButton({ position, seekTo }: ManualSkipButtonProps) {
  const [step] = useState(() => getSkipTime() || DEFAULT_SKIP_TIME);
  return (
    <button
      className="bottom_row_episodes bottom_row_part no350"
      onClick={() => seekTo(position + step)}
    >
      <Icon name="fast_forward" className="bottom_row_episodes_icon" />
      {`+${step} (сек)`}
    </button>
  );
}
