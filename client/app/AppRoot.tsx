import { EventsChannelContext } from '../core/events/EventsChannelContext';
import { useEventsChannel } from '../core/events/useEventsChannel';
import { PageScreensContext, type PageScreens } from '../core/navigation/PageScreens';
import { getUserInfo } from '../core/session/getUserInfo';
import { StatusNotices } from './shell/notices/StatusNotices';
import { SignedInShell } from './shell/SignedInShell';
import { TitleBar } from './shell/TitleBar';
import { useStartup } from './shell/useStartup';
import { SignInScreen } from './signIn/SignInScreen';
import { selectFullscreen, selectUserInfo } from '../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../core/state/store';
import { UpdateOverlay } from './update/UpdateOverlay';
import { pageScreens } from './pageRegistry';

// The top of the user interface: the title bar (except in full screen) over either the sign-in
// screen or the signed-in shell showing the screens of `pages`.
export function AppRoot({ pages = pageScreens }: { pages?: PageScreens }) {
  const dispatch = useAppDispatch();
  const fullscreen = useAppSelector(selectFullscreen);
  const userInfo = useAppSelector(selectUserInfo);
  useStartup();
  // The live events channel of the signed-in user; its holder goes to the player screen.
  const wsRef = useEventsChannel();

  // The update overlay wraps everything below the title bar.
  return (
    <EventsChannelContext value={wsRef}>
      <PageScreensContext value={pages}>
        {!fullscreen && <TitleBar />}
        <StatusNotices />
        <UpdateOverlay>
          {userInfo ? (
            <SignedInShell />
          ) : (
            <SignInScreen getUserInfo={() => void dispatch(getUserInfo())} />
          )}
        </UpdateOverlay>
      </PageScreensContext>
    </EventsChannelContext>
  );
}
