// The player and its HLS engine are more than half of the client's code and only needed once a
// viewer starts watching: they are one chunk of their own, loaded on the way to a player page
// rather than with every start.
type PlayerCode = typeof import('./playerChunk');

let loading: Promise<PlayerCode> | undefined;
let loaded: PlayerCode | undefined;

export const loadPlayerCode = (): Promise<PlayerCode> =>
  (loading ??= import('./playerChunk').then((code) => (loaded = code)));

// The player's code once it has arrived, else undefined.
export const loadedPlayerCode = (): PlayerCode | undefined => loaded;
