import { useEffect, useState } from 'react';

import { useReconnectRound } from '../../core/connection/useConnection';
import { selectHomePageLists } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { Spinner } from '../../core/ui/Spinner';
import { TitleRow } from '../shared/TitleRow';
import type { HomeListDefinition } from './homeLists';
import { loadHomeList } from './loadHomeList';

// One list of the home page: its heading (with a spinner while the service is asked) and two
// rows' worth of cards from the list's block in the application state. Asked again when the
// connection returns.
export function HomeList({ list, columns }: { list: HomeListDefinition; columns: number }) {
  const dispatch = useAppDispatch();
  const [busy, setBusy] = useState(false);
  const block = useAppSelector(selectHomePageLists).find((entry) => entry.title === list.heading);
  const reconnectRound = useReconnectRound();

  useEffect(() => {
    void dispatch(loadHomeList(list, setBusy));
  }, [dispatch, list, reconnectRound]);

  return (
    <section className="index-page-block" data-home-list={list.cacheIndex}>
      <div className="index-page-block-title wl">
        {list.heading}
        {busy && <Spinner />}
      </div>
      <TitleRow titles={block?.animes.slice(0, 2 * columns) ?? []} />
    </section>
  );
}
