import { setWindowFullscreen, unmaximizeWindow } from '../../core/host/window';

// Switches the window in or out of full screen; the store's flag follows the host's window-state
// event, so a refusal leaves it as it was.
export async function toggleWindowFullscreen(fullscreen: boolean) {
  try {
    if (fullscreen) {
      await setWindowFullscreen(false);
    } else {
      await unmaximizeWindow();
      await setWindowFullscreen(true);
    }
  } catch (error) {
    console.error('Не удалось переключить полный экран:', error);
  }
}
