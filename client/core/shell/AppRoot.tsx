import { EventsChannelContext } from '../events/EventsChannelContext';
import { useEventsChannel } from '../events/useEventsChannel';
import { SignInScreen } from '../signIn/SignInScreen';
import { selectFullscreen, selectUserInfo } from '../state/selectors';
import { useAppDispatch, useAppSelector } from '../state/store';
import { getUserInfo } from './getUserInfo';
import { SignedInShell } from './SignedInShell';
import { TitleBar } from './TitleBar';
import { useStartup } from './useStartup';

// The top of the user interface: the title bar (except in full screen) over either the sign-in
// screen or the signed-in shell.
export function AppRoot() {
  const dispatch = useAppDispatch();
  const fullscreen = useAppSelector(selectFullscreen);
  const userInfo = useAppSelector(selectUserInfo);
  useStartup();
  // The live events channel of the signed-in user; its holder goes to the player screen.
  const wsRef = useEventsChannel();

  // The update overlay wraps everything below the title bar.
  return (
    <EventsChannelContext value={wsRef}>
      {!fullscreen && <TitleBar />}
      {userInfo ? (
        <SignedInShell />
      ) : (
        <SignInScreen getUserInfo={() => void dispatch(getUserInfo())} />
      )}
    </EventsChannelContext>
  );
}
