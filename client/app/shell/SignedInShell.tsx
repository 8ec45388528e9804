import { CurrentPage } from '../../core/navigation/CurrentPage';
import { selectCurrentPage, selectFullscreen } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { PageFrame } from './PageFrame';
import { SideNavigation } from './SideNavigation';

// What a signed-in viewer sees below the title bar: the rail (not on the player page nor in full
// screen) and the current page in its frame.
export function SignedInShell() {
  const currentPage = useAppSelector(selectCurrentPage);
  const fullscreen = useAppSelector(selectFullscreen);
  return (
    <>
      {currentPage !== 'player' && !fullscreen && <SideNavigation />}
      <PageFrame plain={currentPage === 'player'}>
        <CurrentPage />
      </PageFrame>
    </>
  );
}
