import './TitleRow.css';

import { TitleCard } from './TitleCard';

// The wrapping row of title cards shared by the catalogue pages, in the order given.
export function TitleRow({ titles }: { titles: readonly Record<string, unknown>[] }) {
  return (
    <div className="index-block-content">
      {titles.map((title, position) => (
        <TitleCard key={`${String(title.id)}-${position}`} title={title} />
      ))}
    </div>
  );
}
