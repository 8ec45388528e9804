import { readEpisodeRecord } from '../../core/records/episodeRecord';
import { textOf } from '../../core/records/emptyValues';
import { setCurrentEpisode } from '../../core/state/commonSlice';
import {
  selectCurrentEpisode,
  selectCurrentEpisodes,
  selectCurrentTranslation,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { MarkTags } from './MarkTags';
import { markTags, useQualityMarks } from './useQualityMarks';

// The title's episodes; choosing one makes it current and keeps the voice-over.
export function EpisodeList() {
  const dispatch = useAppDispatch();
  const episodes = useAppSelector(selectCurrentEpisodes) ?? [];
  const current = useAppSelector(selectCurrentEpisode);
  const voiceOver = textOf(useAppSelector(selectCurrentTranslation)?.title);
  const marks = useQualityMarks();
  const currentId = current ? readEpisodeRecord(current).ID : undefined;

  return (
    <>
      {episodes.map((raw, index) => {
        const episode = readEpisodeRecord(raw);
        const active = episode.ID === currentId;
        const tags = markTags(
          marks,
          (mark) =>
            mark.translation === voiceOver &&
            mark.episode === episode.number &&
            mark.anime_id === episode.anime_id,
        );
        return (
          <button
            key={String(episode.ID)}
            className={active ? 'button episode_button active' : 'button episode_button'}
            onClick={() => dispatch(setCurrentEpisode(raw))}
          >
            <div className="episode_button_image_block">
              <span className="episode_button_pre">{index + 1}</span>
              <div className="episode_button_image_wrap">
                <img className="episode_button_image" src={episode.picture} alt="pic" />
                <MarkTags tags={tags} className="episode_button_image_tags" />
              </div>
            </div>
            <div className="episode_button_info">
              <span>{`${episode.number} эпизод`}</span>
              <span>{`${episode.season} сезон`}</span>
            </div>
            {active && <span className="episode_button_picked">Выбрано</span>}
          </button>
        );
      })}
    </>
  );
}
