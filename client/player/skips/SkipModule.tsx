import './SkipModule.css';

import { useEffect, useMemo, useReducer, useRef } from 'react';

import { getPreference, setPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';
import type { SkipMoment } from '../../core/records/playerRecords';
import { COUNTDOWN_MS, readHistory, SkipOffers, type SkipLive } from './skipOffers';

interface SkipModuleProps {
  skips: SkipMoment[] | null | undefined;
  // calls its listener with every new position until the returned function is called
  onPosition: (listener: (position: number) => void) => () => void;
  // the live facts at the moment of asking (the countdown reads them every 10 ms)
  live: () => SkipLive;
  // controls shown: the module sits above them and takes clicks
  active: boolean;
  seekTo: (seconds: number) => void;
}

// The two buttons offered while a skip moment plays, with the countdown of the automatic choice.
export function SkipModule({ skips, onPosition, live, active, seekTo }: SkipModuleProps) {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const hooks = useRef({ live, seekTo });
  hooks.current = { live, seekTo };
  const offers = useMemo(
    () =>
      new SkipOffers(readHistory(getPreference(PreferenceKey.skipModuleLastActions)), {
        live: () => hooks.current.live(),
        seekTo: (seconds) => hooks.current.seekTo(seconds),
        storeHistory: (text) => setPreference(PreferenceKey.skipModuleLastActions, text),
        onChange: redraw,
      }),
    [],
  );
  useEffect(() => () => offers.close(), [offers]);
  const skipsNow = useRef(skips);
  skipsNow.current = skips;
  useEffect(
    () => onPosition((position) => offers.positionChanged(position, skipsNow.current)),
    [offers, onPosition],
  );
  useEffect(() => offers.positionChanged(hooks.current.live().position, skips), [offers, skips]);

  if (!offers.offered) return null;
  const bar = (action: string) =>
    offers.automaticAction === action && (
      <div
        className="skips_module_button_overflow"
        style={{ width: `${(Math.max(offers.countdown, 0) / COUNTDOWN_MS) * 100}%` }}
      />
    );
  return (
    <div className={`skips_module${active ? ' active' : ''}`} data-testid="skips-module">
      <button type="button" className="skips_module_button" onClick={() => offers.watch()}>
        {bar('no_skip')}
        <span>Смотреть заставку</span>
      </button>
      <button type="button" className="skips_module_button" onClick={() => offers.skip()}>
        {bar('skip')}
        <span>Пропустить</span>
      </button>
    </div>
  );
}
