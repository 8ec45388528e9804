import { createContext, type ComponentType } from 'react';

import type { PageId } from './pageIds';
import { PageTransition } from './PageTransition';

// The screen shown for each page id. The composition root provides the full registry; a page
// whose screen is not listed shows nothing.
export type PageScreens = Partial<Record<PageId, ComponentType>>;

export const PageScreensContext = createContext<PageScreens>({ loading: PageTransition });
