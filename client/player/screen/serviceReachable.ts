// Whether the service answers, for the player's judgement of a stalled source. The player has no
// view of the connection of its own: the service counts as reachable.
export const serviceReachable = (): boolean => true;
