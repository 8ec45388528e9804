import type { MouseEvent } from 'react';

import { Icon } from './Icon';

interface IconButtonProps {
  label: string;
  icon: string;
  onClick: (event: MouseEvent<HTMLButtonElement>) => void;
  className?: string;
}

// A button that shows only an icon: its label names it for assistive technology and is the hint
// shown while the pointer is over it.
export function IconButton({ label, icon, onClick, className }: IconButtonProps) {
  return (
    <button
      type="button"
      className={className}
      aria-label={label}
      data-hint={label}
      onClick={onClick}
    >
      <Icon name={icon} />
    </button>
  );
}
