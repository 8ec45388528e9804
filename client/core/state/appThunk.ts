import type { ThunkAction, UnknownAction } from '@reduxjs/toolkit';

import type { RootState } from './store';

// An operation that reads and changes the application state, run with `dispatch`.
export type AppThunk<R = void> = ThunkAction<R, RootState, unknown, UnknownAction>;
