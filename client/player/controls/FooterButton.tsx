import type { ReactNode } from 'react';

import { Icon } from '../../core/ui/Icon';

interface FooterButtonProps {
  icon: string;
  label: string;
  onClick: () => void;
  className?: string;
  children?: ReactNode;
}

// An icon button of the footer's first row; `children` (the quality badge) sit over the icon.
export function FooterButton({ icon, label, onClick, className, children }: FooterButtonProps) {
  return (
    <button
      className={className ? `f_ui_btn ${className}` : 'f_ui_btn'}
      aria-label={label}
      data-hint={label}
      onClick={onClick}
    >
      <Icon name={icon} />
      {children}
    </button>
  );
}
