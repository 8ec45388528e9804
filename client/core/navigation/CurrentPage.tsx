import { use } from 'react';

import { selectCurrentPage } from '../state/selectors';
import { useAppSelector } from '../state/store';
import type { PageId } from './pageIds';
import { PageScreensContext } from './PageScreens';

// The screen for `currentPage`, keyed by the page so that every visit starts afresh.
export function CurrentPage() {
  const page = useAppSelector(selectCurrentPage);
  const Screen = use(PageScreensContext)[page as PageId];
  return Screen ? <Screen key={page} /> : null;
}
