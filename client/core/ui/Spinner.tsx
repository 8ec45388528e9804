import './Spinner.css';

interface SpinnerProps {
  size?: number;
  color?: string;
}

// The one loading indicator: a ring that turns while its visible part grows clockwise.
export function Spinner({ size = 23, color = '#eee' }: SpinnerProps) {
  return (
    <div className="spinner" role="progressbar" aria-busy="true">
      <div
        className="spinner-ring"
        style={{ width: size, height: size, borderColor: color }}
      />
    </div>
  );
}
