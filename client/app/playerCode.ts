// The player and its HLS engine are more than half of the client's code and only needed once a
// viewer starts watching: they are one chunk of their own, loaded on the way to a player page
// rather than with every start.
export const loadPlayerCode = () => import('./playerChunk');
