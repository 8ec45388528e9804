import { config } from '../config/config';
import { watchedFetch } from './connection';
import { readConnectionInfoRecord } from '../records/connectionInfoRecord';
import { isCurrentSession, sessionGeneration } from '../session/sessionGeneration';
import { setInternetInfo } from '../state/commonSlice';
import type { AppThunk } from '../state/appThunk';

// Asks the service what it sees of the viewer's connection: a plain request without the
// viewer's token. Any failure leaves the known information as it was, and so does an answer that
// arrives after a sign-out.
export const loadConnectionInfo = (): AppThunk<Promise<void>> => async (dispatch) => {
  const generation = sessionGeneration();
  try {
    const response = await watchedFetch(config.apiHost + 'i');
    if (!response.ok) return;
    const info = readConnectionInfoRecord(await response.json());
    if (isCurrentSession(generation)) dispatch(setInternetInfo(info));
  } catch (error) {
    console.error('Не удалось получить сведения о подключении:', error);
  }
};
