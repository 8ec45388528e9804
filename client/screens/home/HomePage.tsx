import './HomePage.css';

import { useEffect } from 'react';

import { config } from '../../core/config/config';
import { updatePresence } from '../../core/presence/updatePresence';
import { columnsForWidth } from '../shared/columnsForWidth';
import { useWindowWidth } from '../shared/useWindowWidth';
import { HomeList } from './HomeList';
import { HOME_LISTS } from './homeLists';
import { runFileStoreSelfTest } from '../../core/persistence/runFileStoreSelfTest';

// The first page of a signed-in viewer: four lists of titles, each shown from its cache file at
// once and then refreshed from the service.
export function HomePage() {
  const columns = columnsForWidth(useWindowWidth());

  useEffect(() => {
    void runFileStoreSelfTest();
    // "4К" ends in a Cyrillic Ka, as in the list heading.
    void updatePresence('Смотрит аниме в 4К', `на ${config.siteName}`);
  }, []);

  return (
    <div className="index-page">
      {HOME_LISTS.map((list) => (
        <HomeList key={list.cacheIndex} list={list} columns={columns} />
      ))}
    </div>
  );
}
