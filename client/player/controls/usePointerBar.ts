import { useRef, useState, type MouseEvent } from 'react';

export interface PointerState {
  x: number;
  hovering: boolean;
  dragging: boolean;
}

const fractionOf = (x: number, bar: HTMLElement | null) => {
  const width = bar?.getBoundingClientRect().width ?? 0;
  return width > 0 ? Math.min(Math.max(x / width, 0), 1) : 0;
};

// Pointer handling shared by the timeline and the volume bar: x relative to the bar's left edge,
// hovering and dragging; a click and every move while dragging pick the fraction under the pointer.
export function usePointerBar(pick: (fraction: number) => void) {
  const bar = useRef<HTMLDivElement>(null);
  const [pointer, setPointer] = useState<PointerState>({ x: 0, hovering: false, dragging: false });
  const xOf = (event: MouseEvent) =>
    event.clientX - (bar.current?.getBoundingClientRect().left ?? 0);

  const handlers = {
    onMouseEnter: () => setPointer((p) => ({ ...p, hovering: true })),
    onMouseMove: (event: MouseEvent) => {
      const x = xOf(event);
      setPointer((p) => ({ ...p, x, hovering: true }));
      if (pointer.dragging) pick(fractionOf(x, bar.current));
    },
    onMouseDown: () => setPointer((p) => ({ ...p, dragging: true })),
    onMouseUp: () => setPointer((p) => ({ ...p, dragging: false })),
    onMouseLeave: () => setPointer((p) => ({ ...p, hovering: false, dragging: false })),
    onClick: (event: MouseEvent) => pick(fractionOf(xOf(event), bar.current)),
    onTouchStart: () => setPointer((p) => ({ ...p, hovering: true })),
    onTouchEnd: () => setPointer((p) => ({ ...p, hovering: false, dragging: false })),
  };
  return { bar, pointer, fraction: fractionOf(pointer.x, bar.current), handlers };
}
