import { setPreferredTranslation } from '../../core/persistence/preferenceHelpers';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import { setCurrentTranslation } from '../../core/state/commonSlice';
import { selectCurrentEpisode, selectCurrentTranslation } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { orderedVoiceOvers } from './compareVoiceOvers';
import { MarkTags } from './MarkTags';
import { markTags, useQualityMarks } from './useQualityMarks';

// The current episode's voice-overs, preferred studios first; choosing one makes it current and
// remembers it for the title.
export function VoiceOverList() {
  const dispatch = useAppDispatch();
  const episode = useAppSelector(selectCurrentEpisode);
  const currentTitle = textOf(useAppSelector(selectCurrentTranslation)?.title);
  const marks = useQualityMarks();

  return (
    <>
      {orderedVoiceOvers(episode).map((voiceOver) => {
        const active = voiceOver.title === currentTitle;
        return (
          <button
            key={voiceOver.title}
            className={active ? 'button episode_button active' : 'button episode_button'}
            onClick={() => {
              dispatch(setCurrentTranslation(voiceOver));
              setPreferredTranslation(numberOf(recordOf(episode).anime_id), voiceOver.title);
            }}
          >
            <div className="episode_button_info">
              <div className="episode_button_info_title_block">
                <span className="episode_button_info_title">{voiceOver.title}</span>
                <MarkTags
                  tags={markTags(marks, (mark) => mark.translation === voiceOver.title)}
                  className="episode_button_info_tags"
                />
              </div>
              <span>{voiceOver.note === 'subtitles' ? 'Субтитры' : 'Озвучка'}</span>
            </div>
            {active && <span className="episode_button_picked">Выбрано</span>}
          </button>
        );
      })}
    </>
  );
}
