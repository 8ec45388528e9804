import { SessionName } from '../persistence/storageKeys';
import { readSessionValue } from './sessionValues';
import type { AppThunk } from '../state/appThunk';
import { getUserInfo } from './getUserInfo';

// At start: when no user is known and a refresh token exists, the user is restored.
export const restoreSession = (): AppThunk<Promise<void>> => async (dispatch, getState) => {
  const refresh = await readSessionValue(SessionName.refresh);
  if (!getState().common.common.userInfo && refresh) await dispatch(getUserInfo());
};
