import { useEffect } from 'react';

import { PageTransition } from '../core/navigation/PageTransition';
import { selectCurrentPageLoading } from '../core/state/selectors';
import { useAppSelector } from '../core/state/store';
import { loadPlayerCode } from './playerCode';

// The page transition. On its way to a player page it also loads the player's code and, for the
// own player, has the web view start its media framework, which the player needs before its
// first frame: the viewer waits for the transition anyway. Asked after the spinner's first
// frame, so that the transition shows at once.
export function TransitionToPage() {
  const target = useAppSelector(selectCurrentPageLoading);

  useEffect(() => {
    if (target !== 'player' && target !== 'player-kodik') return;
    const timer = setTimeout(() => {
      void loadPlayerCode().then((code) => {
        if (target === 'player') code.engineSupported();
      });
    }, 0);
    return () => clearTimeout(timer);
  }, [target]);

  return <PageTransition />;
}
