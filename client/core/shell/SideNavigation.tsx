import './SideNavigation.css';

import { useState } from 'react';

import type { PageId } from '../navigation/pageIds';
import { setPage } from '../state/commonSlice';
import { selectCurrentPage } from '../state/selectors';
import { useAppDispatch, useAppSelector } from '../state/store';
import { Icon } from '../ui/Icon';
import { UserBlock } from './UserBlock';

const PAGE_BUTTONS: { label: string; icon: string; page: PageId }[] = [
  { label: 'Поиск', icon: 'search', page: 'search' },
  { label: 'Главная', icon: 'home', page: 'index' },
  { label: 'Библиотека', icon: 'bookmark', page: 'my' },
  { label: 'Друзья', icon: 'group_search', page: 'friends' },
];

// The rail at the left edge: icons only, widening with labels and the user block while the
// pointer is over it.
export function SideNavigation() {
  const dispatch = useAppDispatch();
  const currentPage = useAppSelector(selectCurrentPage);
  const [expanded, setExpanded] = useState(false);

  return (
    <nav
      className={`side-navigation${expanded ? ' expanded' : ''}`}
      onMouseEnter={() => setExpanded(true)}
      onMouseLeave={() => setExpanded(false)}
    >
      <div className="side-navigation-group" />
      <div className="side-navigation-group">
        {PAGE_BUTTONS.map(({ label, icon, page }) => (
          <button
            key={page}
            type="button"
            className={`side-navigation-button${currentPage === page ? ' active' : ''}`}
            aria-current={currentPage === page ? 'page' : undefined}
            onClick={() => dispatch(setPage(page))}
          >
            <Icon name={icon} />
            <span className="side-navigation-reveal">{label}</span>
          </button>
        ))}
      </div>
      <div className="side-navigation-group">
        <UserBlock />
      </div>
    </nav>
  );
}
