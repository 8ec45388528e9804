import { useState } from 'react';

import { getPreference, setPreference } from '../../core/persistence/preferenceStore';

// A preference read when the page appears ("" when missing) and stored at once on every change.
export function usePreference(key: string): [string, (value: string) => void] {
  const [value, setValue] = useState(() => getPreference(key) ?? '');
  const change = (next: string) => {
    setPreference(key, next);
    setValue(next);
  };
  return [value, change];
}
