import { useEffect, useRef, useState, type ReactNode } from 'react';

import { scrollingAncestor } from './scrollingAncestor';

// How far beyond the visible part of the scrolling area content is drawn ahead: half a view.
const AHEAD = '50% 0px 50% 0px';

// Draws its children only once their place has come near the visible part of the nearest
// scrolling area, and keeps them from then on. Until then, and while there is nothing to draw
// (`empty`), it holds an empty box of `reservedHeight` (a CSS length), so that what follows keeps
// about its place and does not itself come near early.
export function DrawnNearView({
  reservedHeight,
  empty = false,
  children,
}: {
  reservedHeight: string;
  empty?: boolean;
  children: ReactNode;
}) {
  const place = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(false);

  useEffect(() => {
    const element = place.current;
    if (near || !element) return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setNear(true);
      },
      { root: scrollingAncestor(element), rootMargin: AHEAD },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [near]);

  if (near && !empty) return children;
  return (
    <div ref={place} className="drawn-near-view-place" style={{ paddingTop: reservedHeight }} />
  );
}
