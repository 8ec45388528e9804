import { toggleWindowFullscreen } from '../sourceFrame/toggleWindowFullscreen';

// The player's full-screen control: logged, then the window switched.
export async function toggleFullscreen(fullscreen: boolean): Promise<void> {
  console.log('toggleFullScreen()');
  await toggleWindowFullscreen(fullscreen);
}

export function togglePictureInPicture(video: HTMLVideoElement | null): void {
  if (document.pictureInPictureElement) {
    void document.exitPictureInPicture().catch((error: unknown) => console.error(error));
  } else if (video && document.pictureInPictureEnabled) {
    void video.requestPictureInPicture().catch((error: unknown) => console.error(error));
  }
}
