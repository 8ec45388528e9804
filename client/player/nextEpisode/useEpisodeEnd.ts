import { useEffect, useState, type RefObject } from 'react';

// Close enough to the end that a pause there is the end of the episode.
const END_SLACK_SECONDS = 0.5;

const atEnd = (video: HTMLVideoElement) =>
  video.ended ||
  (Number.isFinite(video.duration) &&
    video.duration > 0 &&
    video.currentTime >= video.duration - END_SLACK_SECONDS);

// The video's present end, a new value each time it plays to its end, or null while it has not.
// An end is over as soon as the video plays or seeks again, loads another source or shows
// another episode (`episodeKey`).
export function useEpisodeEnd(video: RefObject<HTMLVideoElement | null>, episodeKey: unknown) {
  const [ended, setEnded] = useState<{ key: unknown } | null>(null);

  useEffect(() => {
    const element = video.current;
    if (!element) return;
    const onEnd = () => setEnded({ key: episodeKey });
    const onPause = () => atEnd(element) && onEnd();
    const onAgain = () => setEnded(null);
    const again = ['playing', 'seeking', 'emptied', 'loadstart'];
    element.addEventListener('ended', onEnd);
    element.addEventListener('pause', onPause);
    again.forEach((name) => element.addEventListener(name, onAgain));
    return () => {
      element.removeEventListener('ended', onEnd);
      element.removeEventListener('pause', onPause);
      again.forEach((name) => element.removeEventListener(name, onAgain));
    };
  }, [video, episodeKey]);

  return ended !== null && ended.key === episodeKey ? ended : null;
}
