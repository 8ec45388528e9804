import { configureStore } from '@reduxjs/toolkit';
import { useDispatch, useSelector } from 'react-redux';

import { commonSlice, type CommonState } from './commonSlice';

export function createAppStore(preloaded?: { common: CommonState }) {
  return configureStore({
    reducer: { common: commonSlice.reducer },
    preloadedState: preloaded,
    // Service records are large and kept as parsed; the development checks would walk them on every action.
    middleware: (getDefault) => getDefault({ immutableCheck: false, serializableCheck: false }),
  });
}

export type AppStore = ReturnType<typeof createAppStore>;
export type RootState = ReturnType<AppStore['getState']>;
export type AppDispatch = AppStore['dispatch'];

export const useAppDispatch = useDispatch.withTypes<AppDispatch>();
export const useAppSelector = useSelector.withTypes<RootState>();
