import { useEffect, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { readFriendRequestRecord, type FriendRequestRecord } from '../../core/records/socialRecords';
import { recordOf } from '../../core/records/emptyValues';
import { Spinner } from '../../core/ui/Spinner';
import { mergeCachedUsers } from '../shared/users/usersCache';
import { AcceptRequestButton } from './AcceptRequestButton';
import { fetchReceivedRequests } from './friendsRequests';
import { UserRow } from './UserRow';

// The friend requests the viewer received: only the first five, each with its accept button, or
// a line saying there are none. Asked again when the connection returns.
export function FriendRequestsList() {
  // undefined until the service has answered
  const [requests, setRequests] = useState<FriendRequestRecord[]>();
  const [busy, setBusy] = useState(true);
  const reconnectRound = useReconnectRound();

  useEffect(() => {
    let shown = true;
    fetchReceivedRequests(0).then(
      (list) => {
        if (shown) {
          setRequests(list.map(readFriendRequestRecord));
          setBusy(false);
        }
        void mergeCachedUsers(list.map((request) => recordOf(recordOf(request).sender)));
      },
      (error: unknown) => {
        console.error('Не удалось загрузить заявки в друзья:', error);
        if (shown) setBusy(false);
      },
    );
    return () => {
      shown = false;
    };
  }, [reconnectRound]);

  return (
    <section className="friends-column">
      <h2 className="friends-heading">Заявки в друзья</h2>
      {busy ? (
        <Spinner />
      ) : requests?.length === 0 ? (
        <p className="friends-empty">Нет заявок</p>
      ) : (
        requests?.map((request) => (
          <UserRow key={request.id} user={request.sender}>
            <AcceptRequestButton request={request} />
          </UserRow>
        ))
      )}
    </section>
  );
}
