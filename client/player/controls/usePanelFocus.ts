import { useLayoutEffect, useRef, type RefObject } from 'react';

// Focus follows the settings panels opened from the keyboard: each panel shown takes the focus
// (on its chosen entry, else its first one), and when the menu closes the focus goes back to the
// control that opened it, unless it has moved elsewhere meanwhile. A panel opened with the
// pointer leaves the focus where it is, so the player's keys keep working.
export function usePanelFocus(menu: string, panel: RefObject<HTMLElement | null>) {
  const opener = useRef<HTMLElement | null>(null);

  useLayoutEffect(() => {
    const focused = document.activeElement;
    const root = panel.current;
    if (!menu || !root) {
      const back = opener.current;
      opener.current = null;
      if (back?.isConnected && (!focused || focused === document.body)) back.focus();
      return;
    }
    if (!opener.current) {
      if (!(focused instanceof HTMLElement) || focused === document.body || root.contains(focused))
        return;
      opener.current = focused;
    }
    const entry =
      root.querySelector<HTMLElement>('button.active') ?? root.querySelector<HTMLElement>('button');
    (entry ?? root).focus();
  }, [menu, panel]);
}
