import { lazy } from 'react';

import type { PageScreens } from '../core/navigation/PageScreens';
import { FriendsPage } from '../screens/friends/FriendsPage';
import { HomePage } from '../screens/home/HomePage';
import { LibraryPage } from '../screens/library/LibraryPage';
import { ProfilePage } from '../screens/profile/ProfilePage';
import { SearchPage } from '../screens/search/SearchPage';
import { SettingsPage } from '../screens/settings/SettingsPage';
import { TitlePage } from '../screens/title/TitlePage';
import { loadPlayerCode } from './playerCode';
import { TransitionToPage } from './TransitionToPage';

const PlayerScreen = lazy(() => loadPlayerCode().then((code) => ({ default: code.PlayerScreen })));
const SourcePlayerPage = lazy(() =>
  loadPlayerCode().then((code) => ({ default: code.SourcePlayerPage })),
);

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
