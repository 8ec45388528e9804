import { numberOf } from '../../core/records/emptyValues';
import { findSkipMoment } from './findSkipMoment';

type Moment = Record<string, unknown>;
export type AutomaticAction = '' | 'skip' | 'no_skip';

export const COUNTDOWN_MS = 5000;
export const COUNTDOWN_TICK_MS = 10;
// A moment is offered this many seconds before it starts.
const OFFER_LEAD_S = 2;

// The live playback facts the countdown looks at on each tick.
export interface SkipLive {
  position: number;
  duration: number;
  paused: boolean;
  buffering: boolean;
}

export interface SkipOffersHooks {
  live: () => SkipLive;
  seekTo: (seconds: number) => void;
  storeHistory: (text: string) => void;
  onChange: () => void;
}

// The history as stored: actions newest first, empty parts dropped.
export const readHistory = (text: string | null | undefined) =>
  (text ?? '').split(',').filter((part) => part !== '');

// The action that the last two openings agree on, or none.
export function automaticActionOf(history: string[]): AutomaticAction {
  const [newest, before] = history;
  return history.length >= 2 && newest === before && (newest === 'skip' || newest === 'no_skip')
    ? newest
    : '';
}

// The offering of skip moments in one opening of the player: each moment is offered once, from
// 2 s before it starts; when the viewer made the same choice in the two latest openings, it is
// made for them after a 5 s countdown that holds while playback is paused or buffering.
export class SkipOffers {
  offered: Moment | undefined;
  current: Moment | undefined;
  automaticAction: AutomaticAction = '';
  countdown = COUNTDOWN_MS;
  private readonly dismissed: unknown[] = [];
  private readonly seen: unknown[] = [];
  private timer: ReturnType<typeof setInterval> | undefined;

  constructor(
    private readonly history: string[],
    private readonly hooks: SkipOffersHooks,
  ) {}

  // Called on each change of the displayed position.
  positionChanged(position: number, skips: Moment[] | null | undefined) {
    if (!position || !skips) return;
    const found = findSkipMoment(position, skips, OFFER_LEAD_S);
    if (!found || this.dismissed.includes(found.id)) {
      // A countdown ends with its offer: once the viewer has left the moment, carrying out the
      // choice would seek back to its end.
      this.stopCountdown();
      this.setOffered(undefined);
      return;
    }
    if ((this.current && this.current.id === found.id) || this.seen.includes(found.id)) return;
    this.setOffered(found);
    this.current = found;
    this.seen.unshift(found.id);
    const action = automaticActionOf(this.history);
    if (action) this.startCountdown(action);
  }

  // "Смотреть заставку"
  watch(moment: Moment | undefined = this.offered) {
    this.stopCountdown();
    if (moment?.id === undefined || moment.id === null) return;
    this.dismissed.push(moment.id);
    this.remember('no_skip');
    this.hooks.onChange();
  }

  // "Пропустить"
  skip(moment: Moment | undefined = this.offered) {
    this.stopCountdown();
    if (moment?.id === undefined || moment.id === null) return;
    this.hooks.seekTo(numberOf(moment.to));
    this.remember('skip');
    this.hooks.onChange();
  }

  close() {
    this.stopCountdown();
  }

  private remember(action: 'skip' | 'no_skip') {
    this.hooks.storeHistory([action, ...this.history.slice(0, 2)].join(','));
  }

  private setOffered(moment: Moment | undefined) {
    if (this.offered === moment) return;
    this.offered = moment;
    this.hooks.onChange();
  }

  private startCountdown(action: AutomaticAction) {
    this.stopCountdown();
    this.automaticAction = action;
    this.countdown = COUNTDOWN_MS;
    this.timer = setInterval(() => this.tick(), COUNTDOWN_TICK_MS);
    this.hooks.onChange();
  }

  private stopCountdown() {
    if (this.timer !== undefined) clearInterval(this.timer);
    this.timer = undefined;
    this.automaticAction = '';
  }

  private tick() {
    const { paused, buffering, duration, position } = this.hooks.live();
    if (paused || buffering || !this.current || !duration || !position) return;
    this.countdown -= COUNTDOWN_TICK_MS;
    if (this.countdown > 0) {
      this.hooks.onChange();
      return;
    }
    const moment = this.current;
    const action = this.automaticAction;
    this.current = undefined;
    this.stopCountdown();
    if (action === 'skip') this.skip(moment);
    else this.watch(moment);
  }
}
