import './PageFrame.css';

import type { ReactNode } from 'react';

// The area right of the rail and below the title bar that holds the current page.
export function PageFrame({ children }: { children: ReactNode }) {
  return <main className="page-frame">{children}</main>;
}
