import { setWindowFullscreen, unmaximizeWindow } from '../../core/host/window';
import { setFullscreen } from '../../core/state/commonSlice';
import type { AppDispatch } from '../../core/state/store';

// Switches the window in or out of full screen; a refusal leaves the flag as it was.
export async function toggleWindowFullscreen(dispatch: AppDispatch, fullscreen: boolean) {
  try {
    if (fullscreen) {
      await setWindowFullscreen(false);
      dispatch(setFullscreen(false));
    } else {
      await unmaximizeWindow();
      await setWindowFullscreen(true);
      dispatch(setFullscreen(true));
    }
  } catch (error) {
    console.error('Не удалось переключить полный экран:', error);
  }
}
