import { useEffect, useState, type RefObject } from 'react';

// Close enough to the end to count as the end: a stream engine may hold the last frame without
// the element ever reporting that it ended.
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
    // one end lasts until the video moves away from it
    const onProgress = () => {
      if (atEnd(element)) setEnded((end) => (end?.key === episodeKey ? end : { key: episodeKey }));
    };
    const onAgain = () => {
      if (!atEnd(element)) setEnded(null);
    };
    const progress = ['ended', 'pause', 'timeupdate', 'waiting'];
    const again = ['seeking', 'emptied', 'loadstart'];
    progress.forEach((name) => element.addEventListener(name, onProgress));
    again.forEach((name) => element.addEventListener(name, onAgain));
    return () => {
      progress.forEach((name) => element.removeEventListener(name, onProgress));
      again.forEach((name) => element.removeEventListener(name, onAgain));
    };
  }, [video, episodeKey]);

  return ended !== null && ended.key === episodeKey ? ended : null;
}
