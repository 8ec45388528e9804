import { useCallback, useEffect, useRef, useState } from 'react';

import { activityPhase, msUntilLevel, type ActivityPhase } from './activity';

// The phase of the controls' activity level. Nothing runs while nothing changes: after an
// activity two timers mark the start of the fade and the moment the level reaches 0. Until the
// first playback starts (`running`), and while paused, the controls stay shown.
export function useActivity(running: boolean, paused: boolean) {
  const [phase, setPhase] = useState<ActivityPhase>('shown');
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const state = useRef({ running, paused });
  state.current = { running, paused };

  const poke = useCallback(() => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
    setPhase('shown');
    if (!state.current.running || state.current.paused) return;
    timers.current = [
      setTimeout(() => setPhase(activityPhase(0.5)), msUntilLevel(1)),
      setTimeout(() => setPhase(activityPhase(0)), msUntilLevel(0)),
    ];
  }, []);

  useEffect(() => poke(), [running, paused, poke]);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  return { phase, poke };
}
