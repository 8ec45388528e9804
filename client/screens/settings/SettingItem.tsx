import type { ReactNode } from 'react';

import { HighlightedText } from '../shared/HighlightedText';
import { titleMatches } from './settingTitles';

// One setting: its title line with the query marked, then its content. An item the query hides
// stays mounted, so what was typed into it is still there when it shows again.
export function SettingItem({
  title,
  query,
  children,
}: {
  title: string;
  query: string;
  children: (shown: boolean) => ReactNode;
}) {
  const shown = titleMatches(title, query);
  return (
    <section className="settings-setting" hidden={!shown} aria-label={title}>
      <div className="index-page-block-title search-page-block-title settings-setting-title">
        <HighlightedText text={title} query={query} className="queried-setting" />
      </div>
      {children(shown)}
    </section>
  );
}
