import { useState } from 'react';

import { selectInternetInfo } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';

const textOf = (value: unknown) =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : '';

// Where the service sees the viewer, blurred until the mouse button is held down on it.
export function ConnectionValue() {
  const info = useAppSelector(selectInternetInfo);
  const [pressed, setPressed] = useState(false);
  return (
    <div
      className={`value-block settings-connection${pressed ? ' sharp' : ''}`}
      onMouseDown={() => setPressed(true)}
      onMouseUp={() => setPressed(false)}
      onMouseLeave={() => setPressed(false)}
    >
      <div>
        Местоположение: {textOf(info?.country)}, {textOf(info?.city)}
      </div>
      <div>IP: {textOf(info?.ip)}</div>
    </div>
  );
}
