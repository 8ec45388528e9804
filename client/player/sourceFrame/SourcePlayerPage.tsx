import './SourcePlayerPage.css';

import { useEffect, useRef } from 'react';

import { numberOf } from '../../core/records/emptyValues';
import { selectCurrentAnime, selectFullscreen } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { applyFrameMessage, frameOrigin, fromFrame, initialFrameValues } from './frameMessages';
import { toggleWindowFullscreen } from './toggleWindowFullscreen';
import { useFrameAddress } from './useFrameAddress';
import { useFrameSaves } from './useFrameSaves';

// The current title in Kodik's embeddable player, below the title bar, with the position it
// reports saved on the service and a small full-screen hotspot in the bottom right corner.
export function SourcePlayerPage() {
  const anime = useAppSelector(selectCurrentAnime);
  const fullscreen = useAppSelector(selectFullscreen);
  const titleId = anime ? numberOf(anime.id) : null;
  const address = useFrameAddress(titleId);
  const origin = frameOrigin(address);
  const frame = useRef<HTMLIFrameElement>(null);
  const values = useRef(initialFrameValues);

  useEffect(() => {
    const otherOrigins = new Set<string>();
    const listen = (event: MessageEvent) => {
      if (!fromFrame(event, frame.current?.contentWindow)) return;
      if (event.origin !== origin && !otherOrigins.has(event.origin)) {
        otherOrigins.add(event.origin);
        console.warn(`Плеер в рамке пишет с ${event.origin}, а открыт с ${origin ?? '?'}`);
      }
      values.current = applyFrameMessage(values.current, event.data);
    };
    window.addEventListener('message', listen);
    return () => window.removeEventListener('message', listen);
  }, [origin]);

  useFrameSaves(titleId, values);

  const placed = fullscreen ? ' fullscreen' : '';
  return (
    <>
      {origin && (
        <iframe
          ref={frame}
          className={`iframe_player${placed}`}
          src={address}
          title="Kodik"
          allow="autoplay; fullscreen"
          allowFullScreen
        />
      )}
      <div className={`iframe_player_overlay${placed}`}>
        <div
          className="iframe_player_overlay_fullscreen"
          onClick={() => void toggleWindowFullscreen(fullscreen)}
        />
      </div>
    </>
  );
}
