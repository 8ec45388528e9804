import './SearchPage.css';

import { useState } from 'react';

import {
  addRecentSearch,
  getRecentSearches,
  removeRecentSearch,
  type RecentSearch,
} from '../../core/persistence/recentSearches';
import { useAppDispatch } from '../../core/state/store';
import { Spinner } from '../../core/ui/Spinner';
import { openTitlePage } from '../shared/openTitlePage';
import { TitleRow } from '../shared/TitleRow';
import { RecentSearchList } from './RecentSearchList';
import { useTitleSearch } from './useTitleSearch';

// Title search by name. While the box is empty it shows the viewer's recent searches instead of
// the results, which are kept and shown again once text is typed.
export function SearchPage() {
  const dispatch = useAppDispatch();
  const [text, setText] = useState('');
  const [recent, setRecent] = useState(getRecentSearches);
  const { results, answered, busy, changeText } = useTitleSearch();

  const onChange = (value: string) => {
    setText(value);
    changeText(value);
  };
  const openRecent = (entry: RecentSearch) => {
    dispatch(openTitlePage(Number(entry.anime_id)));
    addRecentSearch(Number(entry.anime_id), entry.title ?? '', entry.pic);
  };
  const removeRecent = (entry: RecentSearch) => {
    removeRecentSearch(Number(entry.anime_id));
    setRecent((entries) => entries.filter((other) => other.anime_id !== entry.anime_id));
  };

  return (
    <div className="search-page">
      <input
        className="search_input"
        type="text"
        aria-label="Поиск аниме"
        value={text}
        autoFocus
        spellCheck={false}
        onChange={(event) => onChange(event.target.value)}
      />
      <div className="index-page-block-title search-page-block-title">
        {text ? `Поиск "${text}":` : 'Начните писать'}
        {busy && (
          <span className="search-page-spinner">
            <Spinner size={28} />
          </span>
        )}
      </div>
      {text ? (
        <>
          {answered && !busy && results.length === 0 && (
            <p className="search-page-empty">Ничего не найдено</p>
          )}
          <TitleRow titles={results} />
        </>
      ) : (
        <RecentSearchList entries={recent} onOpen={openRecent} onRemove={removeRecent} />
      )}
    </div>
  );
}
