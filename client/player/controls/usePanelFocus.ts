import { useLayoutEffect, useRef, type RefObject } from 'react';

// Focus follows the settings panels: each panel shown takes the focus (on its chosen entry, else
// its first one), and when the menu closes the focus goes back to what had it before the menu
// opened (the button that opened it), unless it has moved elsewhere meanwhile.
export function usePanelFocus(menu: string, panel: RefObject<HTMLElement | null>) {
  const opener = useRef<HTMLElement | null>(null);

  useLayoutEffect(() => {
    const focused = document.activeElement;
    if (!menu) {
      const back = opener.current;
      opener.current = null;
      if (back?.isConnected && (!focused || focused === document.body)) back.focus();
      return;
    }
    const root = panel.current;
    if (!root) return;
    if (!opener.current && focused instanceof HTMLElement && !root.contains(focused)) {
      opener.current = focused === document.body ? null : focused;
    }
    const entry =
      root.querySelector<HTMLElement>('button.active') ?? root.querySelector<HTMLElement>('button');
    (entry ?? root).focus();
  }, [menu, panel]);
}
