// The service's mark: a rounded star with sweeping strokes, 216 by 133, drawn at 30 %.
export function Logo() {
  return (
    <svg
      className="sign-in-logo"
      width={64.8}
      height={39.9}
      viewBox="0 0 216 133"
      fill="none"
      stroke="#ff4a6a"
      strokeWidth={5}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d="M108 14 L122 50 L160 52 L130 76 L140 113 L108 92 L76 113 L86 76 L56 52 L94 50 Z" />
      <path d="M10 96 C 50 126, 96 128, 138 108" />
      <path d="M206 38 C 176 10, 136 4, 96 18" />
      <path d="M24 70 C 40 92, 62 102, 84 104" />
    </svg>
  );
}
