import { useSyncExternalStore } from 'react';

const subscribe = (onResize: () => void) => {
  window.addEventListener('resize', onResize);
  return () => window.removeEventListener('resize', onResize);
};

const innerWidth = () => window.innerWidth;

// The window's inner width in CSS pixels, re-read on every resize while the caller is shown.
export function useWindowWidth(): number {
  return useSyncExternalStore(subscribe, innerWidth);
}
