import './SideNavigation.css';

import { type FocusEvent, useState } from 'react';

import type { PageId } from '../../core/navigation/pageIds';
import { setPage } from '../../core/state/commonSlice';
import { selectCurrentPage } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import { UserBlock } from './UserBlock';

const PAGE_BUTTONS: { label: string; icon: string; page: PageId }[] = [
  { label: 'Поиск', icon: 'search', page: 'search' },
  { label: 'Главная', icon: 'home', page: 'index' },
  { label: 'Библиотека', icon: 'bookmark', page: 'my' },
  { label: 'Друзья', icon: 'group_search', page: 'friends' },
];

// Keyboard focus (not a click) inside the rail widens it like the pointer does.
const keyboardFocus = (event: FocusEvent) => event.target.matches(':focus-visible');

// The rail at the left edge: icons only, widening with labels and the user block while the
// pointer is over it or the keyboard's focus is in it.
export function SideNavigation() {
  const dispatch = useAppDispatch();
  const currentPage = useAppSelector(selectCurrentPage);
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);

  return (
    <nav
      className={`side-navigation${hovered || focused ? ' expanded' : ''}`}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onFocus={(event) => setFocused(keyboardFocus(event))}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setFocused(false);
      }}
    >
      <div className="side-navigation-group" />
      <div className="side-navigation-group">
        {PAGE_BUTTONS.map(({ label, icon, page }) => (
          <button
            key={page}
            type="button"
            className={`side-navigation-button${currentPage === page ? ' active' : ''}`}
            aria-current={currentPage === page ? 'page' : undefined}
            aria-label={label}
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
