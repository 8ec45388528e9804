import { useEffect, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { loadConnectionInfo } from '../../core/connection/loadConnectionInfo';
import { selectInternetInfo } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';

const textOf = (value: unknown) =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : '';

// Where the service sees the viewer, blurred until the mouse button is held down on it; asked
// again when the connection returns.
export function ConnectionValue() {
  const dispatch = useAppDispatch();
  const info = useAppSelector(selectInternetInfo);
  const [pressed, setPressed] = useState(false);
  const reconnectRound = useReconnectRound();

  useEffect(() => {
    if (reconnectRound > 0) void dispatch(loadConnectionInfo());
  }, [dispatch, reconnectRound]);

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
