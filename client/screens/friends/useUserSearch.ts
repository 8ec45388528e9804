import { useEffect, useRef, useState } from 'react';

import { listOf, recordOf } from '../../core/records/emptyValues';
import { readUserRecord, type UserRecord } from '../../core/records/userRecord';
import { mergeCachedUsers } from '../shared/users/usersCache';
import { searchUsers } from './friendsRequests';

// Typed searches go out this long after the last change of the box.
export const SEARCH_DELAY_MS = 1500;

// The user search of the friends page. Every change of the text empties the results and waits
// SEARCH_DELAY_MS for the next one; then the text in the box is searched for (nothing is sent
// for an empty box). Only the answer to the newest search is shown; every answer still goes
// into the users cache.
export function useUserSearch() {
  const [text, setText] = useState('');
  const [results, setResults] = useState<UserRecord[]>([]);
  const [busy, setBusy] = useState(false);
  // the newest search has been answered (an empty answer then means nobody was found)
  const [answered, setAnswered] = useState(false);
  const latest = useRef({ text: '', change: 0 });
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const change = (value: string) => {
    const mine = latest.current.change + 1;
    latest.current = { text: value, change: mine };
    setText(value);
    clearTimeout(timer.current);
    setBusy(true);
    setAnswered(false);
    setResults([]);
    timer.current = setTimeout(() => {
      const query = latest.current.text;
      if (query === '') {
        setBusy(false);
        return;
      }
      searchUsers(query).then(
        (answer) => {
          const users = listOf(answer.content, recordOf);
          void mergeCachedUsers(users);
          if (latest.current.change !== mine) return;
          setResults(users.map(readUserRecord));
          setAnswered(true);
          setBusy(false);
        },
        (error: unknown) => {
          console.error('Не удалось найти пользователей:', error);
          if (latest.current.change === mine) setBusy(false);
        },
      );
    }, SEARCH_DELAY_MS);
  };

  return { text, results, busy, answered, change };
}
