import { Suspense, use } from 'react';

import { selectCurrentPage } from '../state/selectors';
import { useAppSelector } from '../state/store';
import type { PageId } from './pageIds';
import { PageScreensContext } from './PageScreens';
import { PageSpinner } from './PageSpinner';

// The screen for `currentPage`, keyed by the page so that every visit starts afresh. A screen
// whose code loads on first use shows the page spinner until it has arrived.
export function CurrentPage() {
  const page = useAppSelector(selectCurrentPage);
  const Screen = use(PageScreensContext)[page as PageId];
  return Screen ? (
    <Suspense fallback={<PageSpinner />}>
      <Screen key={page} />
    </Suspense>
  ) : null;
}
