import { useEffect } from 'react';

import { PageTransition } from '../core/navigation/PageTransition';
import { selectCurrentPageLoading } from '../core/state/selectors';
import { useAppSelector } from '../core/state/store';
import { engineSupported } from '../player/playback/engineSupport';

// The page transition. On its way to the player it also has the web view start its media
// framework, which the player needs before its first frame: the viewer waits for the transition
// anyway. Asked after the spinner's first frame, so that the transition shows at once.
export function TransitionToPage() {
  const target = useAppSelector(selectCurrentPageLoading);

  useEffect(() => {
    if (target !== 'player') return;
    const timer = setTimeout(engineSupported, 0);
    return () => clearTimeout(timer);
  }, [target]);

  return <PageTransition />;
}
