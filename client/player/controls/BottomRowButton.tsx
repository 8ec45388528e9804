import type { ReactNode } from 'react';

import { Icon } from '../../core/ui/Icon';

// A labelled button of the footer's bottom row, hidden in windows narrower than 351 px.
export function BottomRowButton({
  icon,
  onClick,
  children,
}: {
  icon?: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button className="bottom_row_episodes bottom_row_part no350" onClick={onClick}>
      {icon && <Icon name={icon} className="bottom_row_episodes_icon" />}
      {children}
    </button>
  );
}
