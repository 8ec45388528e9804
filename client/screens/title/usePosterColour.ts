import { useEffect, useState, type RefObject } from 'react';

import { imageAverageColour } from './averageColour';

// The average colour of the poster image once it has loaded, taken again whenever the poster
// changes; undefined until the first one is known.
export function usePosterColour(image: RefObject<HTMLImageElement | null>, poster: string): string | undefined {
  const [colour, setColour] = useState<string>();

  useEffect(() => {
    const element = image.current;
    if (!element || !poster) return;
    const take = () => setColour(imageAverageColour(element));
    if (element.complete && element.naturalWidth > 0) {
      take();
      return;
    }
    element.addEventListener('load', take);
    return () => element.removeEventListener('load', take);
  }, [image, poster]);

  return colour;
}
