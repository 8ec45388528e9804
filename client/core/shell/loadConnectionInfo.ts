import { config } from '../config/config';
import { readConnectionInfoRecord } from '../records/connectionInfoRecord';
import { setInternetInfo } from '../state/commonSlice';
import type { AppThunk } from './appThunk';

// Asks the service what it sees of the viewer's connection: a plain request without the
// viewer's token. Any failure leaves the known information as it was.
export const loadConnectionInfo = (): AppThunk<Promise<void>> => async (dispatch) => {
  try {
    const response = await fetch(config.apiHost + 'i');
    if (!response.ok) return;
    dispatch(setInternetInfo(readConnectionInfoRecord(await response.json())));
  } catch (error) {
    console.error('Не удалось получить сведения о подключении:', error);
  }
};
