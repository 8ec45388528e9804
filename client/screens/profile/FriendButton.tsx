import { useEffect, useState } from 'react';

import type { FriendStatus } from '../../core/records/socialRecords';
import type { UserRecord } from '../../core/records/userRecord';
import { Spinner } from '../../core/ui/Spinner';
import { sendFriendRequest } from '../shared/users/friendRequest';
import { FRIEND_ACTIONS, FRIEND_BUTTON_LABELS } from './friendButtonStatus';
import { fetchFriendStatus, removeFriend } from './profileRequests';

// Adds, accepts or removes a friendship with the profile's user. A spinner stands in for it
// until the relation is known; it stays usable while its own request is on the way.
export function FriendButton({ user }: { user: UserRecord }) {
  const [status, setStatus] = useState<FriendStatus>();

  useEffect(() => {
    let shown = true;
    setStatus(undefined);
    fetchFriendStatus(user.username).then(
      (answer) => shown && setStatus(answer),
      (error: unknown) => console.error('Не удалось узнать, друзья ли вы:', error),
    );
    return () => {
      shown = false;
    };
  }, [user.username]);

  if (status === undefined) return <Spinner />;

  const click = async () => {
    const action = FRIEND_ACTIONS[status];
    if (!action) return;
    try {
      await (action.send === 'request' ? sendFriendRequest(user.username) : removeFriend(user.username));
      setStatus(action.next);
    } catch (error) {
      console.error('Не удалось изменить дружбу:', error);
    }
  };

  return (
    <button type="button" className={`profile-friend-button ${status}`} onClick={() => void click()}>
      {FRIEND_BUTTON_LABELS[status]}
    </button>
  );
}
