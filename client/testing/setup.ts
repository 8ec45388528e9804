import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

import { connection } from '../core/connection/connection';
import { forgetRefusedRefreshToken } from '../core/session/refusedRefresh';
import { forgetSessionRefusal } from '../core/session/sessionRefusal';

afterEach(() => {
  cleanup();
  // A test whose service did not answer leaves no probe behind for the next one.
  connection.reportAnswer();
  forgetSessionRefusal();
  forgetRefusedRefreshToken();
});
