// An icon of the rounded icon font, named by its text.
export function Icon({ name, className }: { name: string; className?: string }) {
  return (
    <span className={`material-symbols-rounded${className ? ` ${className}` : ''}`} aria-hidden="true">
      {name}
    </span>
  );
}
