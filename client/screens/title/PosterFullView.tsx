import { Picture } from '../../core/ui/Picture';
import { useEscapeKey } from '../../core/ui/useEscapeKey';

// The poster enlarged over the whole page; a click anywhere on it or Escape closes it. It stays
// in the page while hidden so that it can fade and slide both ways.
export function PosterFullView({ poster, shown, onToggle }: { poster: string; shown: boolean; onToggle: () => void }) {
  useEscapeKey(shown, onToggle);
  return (
    <div
      className={`immersive-list-poster-full-view${shown ? ' shown' : ''}`}
      aria-hidden={!shown}
      onClick={onToggle}
    >
      <Picture src={poster} draggable={false} />
    </div>
  );
}
