import { useEffect, useRef, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { listOf, recordOf } from '../../core/records/emptyValues';
import { readPageEnvelope, type PageEnvelope } from '../../core/records/pageEnvelope';
import { readFriendshipRecord, type FriendshipRecord } from '../../core/records/socialRecords';
import { Spinner } from '../../core/ui/Spinner';
import { presenceText } from '../shared/users/presenceText';
import { mergeCachedUsers } from '../shared/users/usersCache';
import { useNowSeconds } from '../shared/users/useNowSeconds';
import { fetchFriendsPage, LIST_PAGE_SIZE } from './friendsRequests';
import { PageBar } from './PageBar';
import { useFriendsPresence } from './useFriendsPresence';
import { UserRow } from './UserRow';

interface ShownPage {
  index: number;
  envelope: PageEnvelope<FriendshipRecord>;
}

// The viewer's friends, five to a page, each with what the friend is doing now, or a line saying
// there are none. The page shown, and the presence, are asked again when the connection returns.
export function FriendsList() {
  const [shownPage, setShownPage] = useState<ShownPage>();
  const [busy, setBusy] = useState(false);
  // the page asked for last: only its answer is shown
  const requested = useRef<number>(undefined);
  const mounted = useRef(true);

  const load = (index: number, again = false) => {
    if (!again && index === requested.current && index === shownPage?.index) return;
    requested.current = index;
    setBusy(true);
    fetchFriendsPage(index).then(
      (answer) => {
        void mergeCachedUsers(listOf(answer.content, (entry) => recordOf(recordOf(entry).target)));
        if (!mounted.current || requested.current !== index) return;
        setShownPage({ index, envelope: readPageEnvelope(answer, readFriendshipRecord) });
        setBusy(false);
      },
      (error: unknown) => {
        console.error('Не удалось загрузить друзей:', error);
        if (mounted.current && requested.current === index) setBusy(false);
      },
    );
  };

  useEffect(() => {
    mounted.current = true;
    load(0);
    return () => {
      mounted.current = false;
    };
    // the first page, once, when the list appears
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const reconnectRound = useReconnectRound();
  useEffect(() => {
    if (reconnectRound > 0) load(requested.current ?? 0, true);
    // only when the connection returns
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [reconnectRound]);

  const friends = shownPage?.envelope.content.map((friendship) => friendship.target);
  const presences = useFriendsPresence(
    friends?.map((friend) => friend.username),
    reconnectRound,
  );
  const now = useNowSeconds();

  return (
    <section className="friends-column">
      <h2 className="friends-heading">
        Друзья {shownPage && <span className="friends-count">({shownPage.envelope.count})</span>}
      </h2>
      {busy ? (
        <Spinner />
      ) : (
        shownPage && (
          <>
            {friends?.length === 0 && <p className="friends-empty">Пока нет друзей</p>}
            {friends?.map((friend) => (
              <UserRow
                key={friend.id}
                user={friend}
                status={presenceText(presences, friend.username, now)}
              />
            ))}
            <PageBar
              pages={Math.ceil(shownPage.envelope.count / LIST_PAGE_SIZE)}
              current={shownPage.index}
              onChoose={load}
            />
          </>
        )
      )}
    </section>
  );
}
