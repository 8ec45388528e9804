import './TitleCard.css';

import { useMemo, type KeyboardEvent } from 'react';

import { addRecentSearch } from '../../core/persistence/recentSearches';
import { readTitleRecord } from '../../core/records/titleRecord';
import { useAppDispatch } from '../../core/state/store';
import { cleanDescription } from '../../core/text/cleanDescription';
import { Picture } from '../../core/ui/Picture';
import { cardTags } from './cardTags';
import { cardWidth } from './cardWidth';
import { openTitlePage } from './openTitlePage';
import { useWindowWidth } from './useWindowWidth';

// Runs the action on Enter or Space, as a button would.
const onActivate = (action: () => void) => (event: KeyboardEvent) => {
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    action();
  }
};

// The card of one title: the wide picture with its tags, then the name and synopsis. Both parts
// open the title's page; only the picture also records the title as a recent search. The
// picture is the card's button for the keyboard and a screen reader, named by the title's name
// and its tags.
export function TitleCard({ title: received }: { title: unknown }) {
  const dispatch = useAppDispatch();
  const width = cardWidth(useWindowWidth());
  const title = useMemo(() => readTitleRecord(received), [received]);
  const name = title.titles.russian;
  const picture = title.horizontal_poster || title.poster;

  const open = () => dispatch(openTitlePage(title.id));
  const openAndRemember = () => {
    open();
    addRecentSearch(title.id, name, title.poster);
  };

  return (
    <div className="title-card" style={{ width }} data-title-id={title.id}>
      <div
        className="title-card-picture"
        role="button"
        tabIndex={0}
        onClick={openAndRemember}
        onKeyDown={onActivate(openAndRemember)}
      >
        <span className="visually-hidden">{name}</span>
        <Picture src={picture} draggable={false} />
        <div className="title-card-tags">
          {cardTags(title).map((tag) => (
            <span key={tag.kind} className={`title-card-tag ${tag.kind}`}>
              {tag.text}
            </span>
          ))}
        </div>
      </div>
      {/* the picture is the card's one keyboard stop; the text opens the page for the pointer */}
      <div className="title-card-info" onClick={open}>
        <div className="title-card-name">{name}</div>
        <div className="title-card-description">
          {cleanDescription(title.description) || 'Нет описания'}
        </div>
      </div>
    </div>
  );
}
