import { useEffect, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { selectHomePageLists } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { DrawnNearView } from '../../core/ui/DrawnNearView';
import { Spinner } from '../../core/ui/Spinner';
import { TitleRow } from '../shared/TitleRow';
import { useWindowWidth } from '../shared/useWindowWidth';
import type { HomeListDefinition } from './homeLists';
import { loadHomeList } from './loadHomeList';
import { reservedListHeight } from './reservedListHeight';

// One list of the home page: its heading (with a spinner while the service is asked) and two
// rows' worth of cards from the list's block in the application state, asked again when the
// connection returns. The list is filled at once; its cards are drawn once they have come near
// the view, their place held until then.
export function HomeList({ list, columns }: { list: HomeListDefinition; columns: number }) {
  const dispatch = useAppDispatch();
  const [busy, setBusy] = useState(false);
  const block = useAppSelector(selectHomePageLists).find((entry) => entry.title === list.heading);
  const reconnectRound = useReconnectRound();
  const windowWidth = useWindowWidth();

  useEffect(() => {
    void dispatch(loadHomeList(list, setBusy));
  }, [dispatch, list, reconnectRound]);

  return (
    <section className="index-page-block" data-home-list={list.cacheIndex}>
      <div className="index-page-block-title wl">
        {list.heading}
        {busy && <Spinner />}
      </div>
      <DrawnNearView reservedHeight={reservedListHeight(windowWidth)} empty={!block?.animes.length}>
        <TitleRow titles={block?.animes.slice(0, 2 * columns) ?? []} />
      </DrawnNearView>
    </section>
  );
}
