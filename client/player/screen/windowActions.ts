import { setWindowFullscreen, unmaximizeWindow } from '../../core/host/window';
import { setFullscreen } from '../../core/state/commonSlice';
import type { AppDispatch } from '../../core/state/store';

// Switches the window in or out of full screen; a refusal leaves the flag as it was.
export async function toggleFullscreen(dispatch: AppDispatch, fullscreen: boolean): Promise<void> {
  console.log('toggleFullScreen()');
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

export function togglePictureInPicture(video: HTMLVideoElement | null): void {
  if (document.pictureInPictureElement) {
    void document.exitPictureInPicture().catch((error: unknown) => console.error(error));
  } else if (video && document.pictureInPictureEnabled) {
    void video.requestPictureInPicture().catch((error: unknown) => console.error(error));
  }
}
