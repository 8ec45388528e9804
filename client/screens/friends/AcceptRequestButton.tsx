import { useState, type MouseEvent } from 'react';

import type { FriendRequestRecord } from '../../core/records/socialRecords';
import { Spinner } from '../../core/ui/Spinner';
import { sendFriendRequest } from '../shared/users/friendRequest';

const ACCEPT = 'Принять';

// Accepts one received request. The label tells the outcome for as long as the page is shown;
// only the first click counts. The click stays with the button and does not open the profile.
export function AcceptRequestButton({ request }: { request: FriendRequestRecord }) {
  const [label, setLabel] = useState(ACCEPT);
  const [busy, setBusy] = useState(false);

  const accept = async (event: MouseEvent) => {
    event.stopPropagation();
    if (label !== ACCEPT || busy) return;
    setBusy(true);
    try {
      await sendFriendRequest(request.sender.username);
      setLabel('Заявка принята');
    } catch (error) {
      console.error('Не удалось принять заявку:', error);
      setLabel('Ошибка');
    } finally {
      setBusy(false);
    }
  };

  if (busy) return <Spinner />;
  return (
    <button type="button" className="friends-accept-button" onClick={accept}>
      {label}
    </button>
  );
}
