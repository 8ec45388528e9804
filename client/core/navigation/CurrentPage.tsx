import { Suspense, use } from 'react';

import { selectCurrentPage } from '../state/selectors';
import { useAppSelector } from '../state/store';
import type { PageId } from './pageIds';
import { PageScreensContext } from './PageScreens';
import { PageSpinner } from './PageSpinner';

// The level-one heading of each page that shows none of its own, for a screen reader (the title
// page's heading is the title's name, drawn by the page).
const HEADINGS: Partial<Record<PageId, string>> = {
  index: 'Главная',
  my: 'Библиотека',
  search: 'Поиск',
  friends: 'Друзья',
  profile: 'Профиль',
  settings: 'Настройки',
  player: 'Плеер',
  'player-kodik': 'Плеер Kodik',
  loading: 'Загрузка',
};

// The screen for `currentPage`, keyed by the page so that every visit starts afresh. A screen
// whose code loads on first use shows the page spinner until it has arrived.
export function CurrentPage() {
  const page = useAppSelector(selectCurrentPage);
  const Screen = use(PageScreensContext)[page as PageId];
  const heading = HEADINGS[page as PageId];
  return Screen ? (
    <>
      {heading && <h1 className="visually-hidden">{heading}</h1>}
      <Suspense fallback={<PageSpinner />}>
        <Screen key={page} />
      </Suspense>
    </>
  ) : null;
}
