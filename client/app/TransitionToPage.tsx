import { useEffect } from 'react';

import { PageTransition } from '../core/navigation/PageTransition';
import { selectCurrentPageLoading } from '../core/state/selectors';
import { useAppSelector } from '../core/state/store';
import { loadPlayerCode } from './playerCode';

// The page transition. On its way to a player page it also loads the player's code and, for the
// own player, has the web view start its media framework, which the player needs before its
// first frame: the viewer waits for the transition anyway. Asked after the spinner's first
// frame, so that the transition shows at once. The code is loaded on the way to a title page
// too, where episodes start playing: together with the media framework it takes longer than
// the transition to the player.
export function TransitionToPage() {
  const target = useAppSelector(selectCurrentPageLoading);

  useEffect(() => {
    if (target !== 'player' && target !== 'player-kodik' && target !== 'anime') return;
    const timer = setTimeout(() => {
      void loadPlayerCode().then((code) => {
        if (target === 'player') code.engineSupported();
      });
    }, 0);
    return () => clearTimeout(timer);
  }, [target]);

  return <PageTransition />;
}
