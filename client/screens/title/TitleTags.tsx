import type { TitleRecord } from '../../core/records/titleRecord';

// The row above the name: the video quality, the first two genres and the season's part.
export function TitleTags({ title }: { title: TitleRecord }) {
  const genres = title.genres
    .slice(0, 2)
    .map((genre) => genre.name)
    .join('/');
  const season = title.season.split('_')[1] ?? '';
  return (
    <div className="immersive-list-anime-tags">
      <span className="immersive-list-anime-quality">{title.uhd ? '4K' : 'HD'}</span>
      {genres && <span>{genres}</span>}
      {season && <span>{season}</span>}
    </div>
  );
}
