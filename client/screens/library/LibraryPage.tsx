import './LibraryPage.css';

import { useEffect, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { Spinner } from '../../core/ui/Spinner';
import { TitleRow } from '../shared/TitleRow';
import { fetchRecentlyWatched } from './recentlyWatched';

// The library: the titles the viewer watched recently, as title cards in the service's order,
// or a line saying what will appear here when the service knows none. Asked again when the
// connection returns.
export function LibraryPage() {
  // undefined until the service has answered
  const [titles, setTitles] = useState<Record<string, unknown>[]>();
  const [busy, setBusy] = useState(true);
  const reconnectRound = useReconnectRound();

  useEffect(() => {
    let shown = true;
    fetchRecentlyWatched()
      .then(
        (recent) => shown && setTitles(recent),
        (error: unknown) => console.error('Не удалось загрузить недавно просмотренное:', error),
      )
      .finally(() => shown && setBusy(false));
    return () => {
      shown = false;
    };
  }, [reconnectRound]);

  return (
    <div className="index-block library-block">
      <div className="index-page-block-title library-heading">
        Недавно смотрели
        {busy && (
          <div className="library-spinner">
            <Spinner size={28} />
          </div>
        )}
      </div>
      {titles?.length === 0 && (
        <p className="library-empty">Здесь появятся тайтлы, которые вы начнёте смотреть</p>
      )}
      <TitleRow titles={titles ?? []} />
    </div>
  );
}
