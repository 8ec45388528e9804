import { use } from 'react';

import type { PageScreens } from '../core/navigation/PageScreens';
import { FriendsPage } from '../screens/friends/FriendsPage';
import { HomePage } from '../screens/home/HomePage';
import { LibraryPage } from '../screens/library/LibraryPage';
import { ProfilePage } from '../screens/profile/ProfilePage';
import { SearchPage } from '../screens/search/SearchPage';
import { SettingsPage } from '../screens/settings/SettingsPage';
import { TitlePage } from '../screens/title/TitlePage';
import { loadedPlayerCode, loadPlayerCode } from './playerCode';
import { TransitionToPage } from './TransitionToPage';

// The player's screens, drawn at once when their code has arrived (it is loaded on the way to
// them), else once it arrives. A screen that waits for its code is shown no sooner than 300 ms
// after the page spinner that stands in for it (React's pace for revealing waited-for content).
function PlayerScreen() {
  const code = loadedPlayerCode() ?? use(loadPlayerCode());
  return <code.PlayerScreen />;
}

function SourcePlayerPage() {
  const code = loadedPlayerCode() ?? use(loadPlayerCode());
  return <code.SourcePlayerPage />;
}

// The screen the root shows for each page id. A page whose screen is not listed shows nothing.
export const pageScreens: PageScreens = {
  loading: TransitionToPage,
  index: HomePage,
  anime: TitlePage,
  search: SearchPage,
  my: LibraryPage,
  friends: FriendsPage,
  profile: ProfilePage,
  player: PlayerScreen,
  'player-kodik': SourcePlayerPage,
  settings: SettingsPage,
};
