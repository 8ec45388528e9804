// Where the player starts: an episode of a title and the second within it.
export interface WatchSave {
  animeId: number;
  episode: number;
  time: number;
}

// What the current page is about: "anime" and "player" read `id` (and the player `watch_save`),
// "profile" reads `username`; the settings page is given `username` too but does not read it.
export interface PageProps {
  id?: number;
  watch_save?: WatchSave | null;
  username?: string;
}
