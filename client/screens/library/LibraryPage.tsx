import './LibraryPage.css';

import { useEffect, useState } from 'react';

import { Spinner } from '../../core/ui/Spinner';
import { TitleRow } from '../shared/TitleRow';
import { fetchRecentlyWatched } from './recentlyWatched';

// The library: the titles the viewer watched recently, as title cards in the service's order.
export function LibraryPage() {
  const [titles, setTitles] = useState<Record<string, unknown>[]>([]);
  const [busy, setBusy] = useState(true);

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
  }, []);

  return (
    <div className="index-block library-block">
      <div className="index-page-block-title search-page-block-title library-heading">
        Недавно смотрели
        {busy && (
          <div className="library-spinner">
            <Spinner size={28} />
          </div>
        )}
      </div>
      <TitleRow titles={titles} />
    </div>
  );
}
