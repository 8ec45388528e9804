import { ApiClient } from '../api/apiClient';
import { failureStatus } from '../api/apiError';
import { loadJson, saveJson } from '../persistence/jsonFiles';
import { CacheFile } from '../persistence/storageKeys';
import { readUserRecord, type UserRecord } from '../records/userRecord';
import { isCurrentSession, sessionGeneration } from './sessionGeneration';
import { forgetSessionRefusal, markSessionRefusedAtStart } from './sessionRefusal';
import { setUserInfo } from '../state/commonSlice';
import type { AppThunk } from '../state/appThunk';
import { loadConnectionInfo } from '../connection/loadConnectionInfo';

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

async function readCachedUser(): Promise<UserRecord | null> {
  try {
    const cached = await loadJson(CacheFile.userInfo);
    return isRecord(cached) ? readUserRecord(cached) : null;
  } catch {
    return null;
  }
}

// Restores the signed-in user: the cached record first (when none is known yet), so the shell
// appears at once, then the service's answer to "users/me", which replaces it. A 403 answer
// signs the client out of the shell; any other failure keeps what is shown. The connection
// information is asked for at the same time. A new attempt forgets an earlier refusal of the
// session; a 403 is remembered for the sign-in screen. After a sign-out, what arrives for the ended session
// changes neither the state nor "userinfo.json".
export const getUserInfo = (): AppThunk<Promise<void>> => async (dispatch, getState) => {
  const generation = sessionGeneration();
  forgetSessionRefusal();
  if (!getState().common.common.userInfo) {
    const cached = await readCachedUser();
    if (!isCurrentSession(generation)) return;
    dispatch(setUserInfo(cached));
  }

  ApiClient.get('users/me').then(
    (user) => {
      if (!isRecord(user) || !isCurrentSession(generation)) return;
      dispatch(setUserInfo(readUserRecord(user)));
      void saveJson(CacheFile.userInfo, user);
    },
    (error: unknown) => {
      if (failureStatus(error) !== 403 || !isCurrentSession(generation)) return;
      markSessionRefusedAtStart();
      dispatch(setUserInfo(undefined));
    },
  );

  void dispatch(loadConnectionInfo());
};
