import { clearSession } from './sessionGrant';
import { forgetSessionRefusal } from './sessionRefusal';
import { setUserInfo } from '../state/commonSlice';
import type { AppThunk } from '../state/appThunk';

// Deletes the session and returns to the sign-in screen; the page state stays as it was.
export const signOut = (): AppThunk<Promise<void>> => async (dispatch) => {
  await clearSession();
  forgetSessionRefusal();
  dispatch(setUserInfo(undefined));
};
