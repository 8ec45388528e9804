import './Picture.css';

import { useState, type ImgHTMLAttributes, type Ref, type SyntheticEvent } from 'react';

import { useReconnectRound } from '../connection/useConnection';

// A transparent pixel: what a picture that cannot be loaded shows over its placeholder.
const BLANK = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

type PictureProps = Omit<ImgHTMLAttributes<HTMLImageElement>, 'src' | 'alt' | 'onLoad' | 'onError'> & {
  src: string | undefined;
  // The picture itself has loaded (not its placeholder).
  onPictureLoad?: (image: HTMLImageElement) => void;
  ref?: Ref<HTMLImageElement>;
};

// A picture from the media host, sized by its class. While it loads, and when it cannot be
// loaded, it shows a neutral placeholder of its own size (never the broken-image sign or a text);
// one that failed is loaded again when the connection returns. `data-picture` tells which.
export function Picture({ src = '', onPictureLoad, ...attributes }: PictureProps) {
  const reconnectRound = useReconnectRound();
  const [loaded, setLoaded] = useState<string>();
  const [failed, setFailed] = useState<{ src: string; round: number }>();
  const hasFailed = src === '' || (failed?.src === src && failed.round === reconnectRound);
  const state = hasFailed ? 'failed' : loaded === src ? 'shown' : 'loading';

  const onLoad = (event: SyntheticEvent<HTMLImageElement>) => {
    if (hasFailed) return;
    setLoaded(src);
    onPictureLoad?.(event.currentTarget);
  };

  return (
    <img
      {...attributes}
      src={hasFailed ? BLANK : src}
      alt=""
      data-picture={state}
      onLoad={onLoad}
      onError={() => setFailed({ src, round: reconnectRound })}
    />
  );
}
