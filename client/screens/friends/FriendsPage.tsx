import './FriendsPage.css';

import { Spinner } from '../../core/ui/Spinner';
import { FriendRequestsList } from './FriendRequestsList';
import { FriendsList } from './FriendsList';
import { useUserSearch } from './useUserSearch';
import { UserRow } from './UserRow';

// The friends page: a user search over two columns, the viewer's friends and the friend
// requests the viewer received. Both columns start afresh each time the box is emptied.
export function FriendsPage() {
  const search = useUserSearch();

  return (
    <div className="index-block friends-block">
      <input
        className="search_input"
        aria-label="Поиск пользователей"
        value={search.text}
        onChange={(event) => search.change(event.target.value)}
      />
      {search.text ? (
        <section className="friends-search">
          <h2 className="friends-heading">Поиск "{search.text}":</h2>
          {search.busy && <Spinner size={28} />}
          {search.answered && search.results.length === 0 && (
            <p className="friends-empty">Никого не найдено</p>
          )}
          {search.results.map((user) => (
            <UserRow key={user.id} user={user} />
          ))}
        </section>
      ) : (
        <div className="friends-columns">
          <FriendsList />
          <FriendRequestsList />
        </div>
      )}
    </div>
  );
}
