import type { ComponentType } from 'react';

import type { PageId } from './pageIds';
import { PageTransition } from './PageTransition';

// The screen the root shows for each page. A page whose screen is not listed shows nothing.
export const pageScreens: Partial<Record<PageId, ComponentType>> = {
  loading: PageTransition,
};
