import { useEffect, useState } from 'react';

// The current time in seconds since 1970, renewed every second while the caller is shown, so
// that status lines age without a new request.
export function useNowSeconds(): number {
  const [now, setNow] = useState(() => Date.now() / 1000);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now() / 1000), 1000);
    return () => clearInterval(timer);
  }, []);
  return now;
}
