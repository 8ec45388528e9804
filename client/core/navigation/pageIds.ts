export type PageId =
  | 'index'
  | 'my'
  | 'search'
  | 'anime'
  | 'player'
  | 'player-kodik'
  | 'friends'
  | 'profile'
  | 'settings'
  | 'loading';

// How long the transition page stays before the requested page appears.
export const PAGE_TRANSITION_MS = 500;
