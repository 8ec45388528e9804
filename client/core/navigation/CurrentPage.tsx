import { selectCurrentPage } from '../state/selectors';
import { useAppSelector } from '../state/store';
import type { PageId } from './pageIds';
import { pageScreens } from './screens';

// The screen for `currentPage`, keyed by the page so that every visit starts afresh.
export function CurrentPage() {
  const page = useAppSelector(selectCurrentPage);
  const Screen = pageScreens[page as PageId];
  return Screen ? <Screen key={page} /> : null;
}
