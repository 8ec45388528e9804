import { useEffect } from 'react';

import { setPage2 } from '../state/commonSlice';
import { selectCurrentPageLoading } from '../state/selectors';
import { useAppDispatch, useAppSelector } from '../state/store';
import { PAGE_TRANSITION_MS } from './pageIds';
import { PageSpinner } from './PageSpinner';

// Shown while a page change is pending. A new target requested during the wait restarts the
// wait for that target, so the latest request wins.
export function PageTransition() {
  const dispatch = useAppDispatch();
  const target = useAppSelector(selectCurrentPageLoading);

  useEffect(() => {
    const timer = setTimeout(() => dispatch(setPage2(target)), PAGE_TRANSITION_MS);
    return () => clearTimeout(timer);
  }, [dispatch, target]);

  return <PageSpinner testId="page-transition" />;
}
