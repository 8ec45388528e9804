import { useEffect, useRef } from 'react';

import { keyEffect, type KeyContext, type KeyEffect } from './keyboard';

// Answers the player's keys on key-up while the screen is shown. A key of the table has its
// default action suppressed and brings the controls back; any other key is only logged. Space
// and Enter on a focused control are left to the control (it is pressed, nothing else happens).
export function usePlayerKeys(
  context: () => KeyContext,
  act: (effect: KeyEffect) => void,
  poke: () => void,
) {
  const latest = useRef({ context, act, poke });
  latest.current = { context, act, poke };

  useEffect(() => {
    const onKeyUp = (event: KeyboardEvent) => {
      const { context, act, poke } = latest.current;
      const effect = keyEffect(event.key, context());
      if (!effect) {
        console.log(`Нажата клавиша ${event.key}`);
        return;
      }
      poke();
      if (effect.kind === 'control') return;
      event.preventDefault();
      act(effect);
    };
    window.addEventListener('keyup', onKeyUp);
    return () => window.removeEventListener('keyup', onKeyUp);
  }, []);
}
