import type { RecentSearch } from '../../core/persistence/recentSearches';
import { IconButton } from '../../core/ui/IconButton';
import { Picture } from '../../core/ui/Picture';

interface RecentSearchListProps {
  entries: RecentSearch[];
  onOpen: (entry: RecentSearch) => void;
  onRemove: (entry: RecentSearch) => void;
}

// The titles the viewer opened last, newest first: the left part opens one again, the cross
// forgets it.
export function RecentSearchList({ entries, onOpen, onRemove }: RecentSearchListProps) {
  return (
    <div className="search-recent-list">
      {entries.map((entry) => (
        <div key={entry.anime_id} className="search-recent-entry" data-title-id={entry.anime_id}>
          <div
            className="search-recent-open"
            role="button"
            tabIndex={0}
            onClick={() => onOpen(entry)}
            onKeyDown={(event) => event.key === 'Enter' && onOpen(entry)}
          >
            <Picture className="search-recent-picture" src={entry.pic} draggable={false} />
            <span className="search-recent-title">{entry.title}</span>
          </div>
          <IconButton
            className="search-recent-remove"
            label="Удалить из истории"
            icon="close"
            onClick={() => onRemove(entry)}
          />
        </div>
      ))}
    </div>
  );
}
