import { unlisten } from '../host/bridge';
import { onWindowState } from '../host/window';
import { setFullscreen } from './commonSlice';
import type { AppDispatch } from './store';

// Keeps the store's full-screen flag on what the host reports for the window, as maximised is:
// the window, not the client, knows whether it is full screen. Answers how to stop following.
export function followWindowFullscreen(dispatch: AppDispatch): () => void {
  let following = true;
  const registration = onWindowState((state) => {
    if (following) dispatch(setFullscreen(state.fullscreen));
  });
  registration.catch((error: unknown) => console.error('Не удалось следить за окном:', error));
  return () => {
    following = false;
    registration.then(unlisten, () => {});
  };
}
