import type { EpisodeRecord } from '../../core/records/episodeRecord';
import { useAppDispatch } from '../../core/state/store';
import { Spinner } from '../../core/ui/Spinner';
import { openPlayer } from './openPlayer';

// The title's episodes in the order received, numbered by their position in the list; a row
// starts the player at the beginning of its episode.
export function EpisodeList({ titleId, episodes, busy }: { titleId: number; episodes: EpisodeRecord[]; busy: boolean }) {
  const dispatch = useAppDispatch();

  if (busy) {
    return (
      <div className="immersive-list-anime-page-episodes busy">
        <Spinner size={44} color="#888" />
      </div>
    );
  }
  return (
    <div className="immersive-list-anime-page-episodes">
      {episodes.map((episode, position) => {
        const start = () =>
          dispatch(openPlayer(titleId, { animeId: titleId, episode: episode.number, time: 0 }, episodes));
        return (
          <div
            key={String(episode.ID) || position}
            className="immersive-list-episode"
            role="button"
            tabIndex={0}
            onClick={start}
            onKeyDown={(event) => event.key === 'Enter' && start()}
          >
            <span className="immersive-list-episode-position">{position + 1}</span>
            <span className="immersive-list-episode-texts">
              <span className="immersive-list-episode-number">{episode.number} эпизод</span>
              <span className="immersive-list-episode-voices">{episode.translations.length} озвучек</span>
            </span>
          </div>
        );
      })}
    </div>
  );
}
