// Every preference key and cache file the client uses. Preference values are texts; on/off
// preferences hold "true" or the empty text.

export const PreferenceKey = {
  // player volume 0–100; 75 when absent
  volume: 'volume',
  // length of the manual skip in seconds; see getSkipTime
  skipTime: 'skipTime',
  // "none", "verified" or "all"; one character or less means "verified", any other text "all"
  skipsCategory: 'skips_category',
  // the viewer's last skip decisions, newest first, comma-separated "skip"/"no_skip", at most three
  skipModuleLastActions: 'skip_module_last_actions',
  // "true" = use the alternative connection for video sources
  playerAltConn: 'player_alt_conn',
  // "true" = do not show the viewer's activity in Discord
  discordRichPresenceDisabled: 'discord_rich_presence_disabled',
  // name of the favourite voice-over
  favTrans: 'fav_trans',
  // JSON list of recent-search entries, newest first, at most five
  searchRecent: 'search_recent',
  // "true" = an ended episode does not lead to the next one by itself; any value longer than one
  // character counts as off
  nextEpisodeAutoplayDisabled: 'next_episode_autoplay_disabled',
  // JSON record of the viewer's picture uploads: "<avatar|banner>:<username>" -> upload time (ms)
  pictureVersions: 'picture_versions',
} as const;

// The voice-over last chosen for one title; falls back to the favourite voice-over.
export const translationKey = (titleId: number) => `translation_${titleId}`;

export const DEFAULT_VOLUME = 75;
export const DEFAULT_SKIP_TIME = 80;

// The session values. They are secrets kept by the host, never preferences or files.
export const SessionName = {
  access: 'access',
  refresh: 'refresh',
  refreshTime: 'refreshTime',
} as const;
export type SessionName = (typeof SessionName)[keyof typeof SessionName];

export const CacheFile = {
  // every preference with its value, rewritten on each change and applied at start
  preferencesMirror: 'local-storage.json',
  // the signed-in user's record
  userInfo: 'userinfo.json',
  // the titles cache: a list of title records
  titles: 'animes.json',
  // the users cache: a list of user records
  users: 'users.json',
  // the file store's self-test record
  selfTest: 'test.json',
} as const;

// The last fetched content of home list n (0 to 3).
export const homeListFile = (n: number) => `home_${n}.json`;
