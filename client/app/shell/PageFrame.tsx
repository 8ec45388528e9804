import './PageFrame.css';

import type { ReactNode } from 'react';

// The area right of the rail and below the title bar that holds the current page. Under the
// player it is plain: no rounded corner clipping the video and no background beneath it, which
// the compositor would otherwise work through again for every frame of the video.
export function PageFrame({ plain, children }: { plain: boolean; children: ReactNode }) {
  return <main className={plain ? 'page-frame page-frame-plain' : 'page-frame'}>{children}</main>;
}
