import { clearSession } from '../session/sessionGrant';
import { forgetSessionRefusal } from '../session/sessionRefusal';
import { setUserInfo } from '../state/commonSlice';
import type { AppThunk } from './appThunk';

// Deletes the session and returns to the sign-in screen; the page state stays as it was.
export const signOut = (): AppThunk<Promise<void>> => async (dispatch) => {
  await clearSession();
  forgetSessionRefusal();
  dispatch(setUserInfo(undefined));
};
