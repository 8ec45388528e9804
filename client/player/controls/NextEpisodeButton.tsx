import { numberOf, textOf } from '../../core/records/emptyValues';
import { setCurrentEpisode } from '../../core/state/commonSlice';
import {
  selectCurrentEpisode,
  selectCurrentEpisodes,
  selectCurrentTranslation,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { BottomRowButton } from './BottomRowButton';
import { findNextEpisode } from './findNextEpisode';

// Moves to the next episode in the same voice-over, or says that this one is the last.
export function NextEpisodeButton() {
  const dispatch = useAppDispatch();
  const episode = useAppSelector(selectCurrentEpisode);
  const episodes = useAppSelector(selectCurrentEpisodes);
  const translation = useAppSelector(selectCurrentTranslation);
  const next = findNextEpisode(episode, episodes, textOf(translation?.title));
  return (
    <BottomRowButton
      icon={next ? 'skip_next' : undefined}
      onClick={() => next && dispatch(setCurrentEpisode(next))}
    >
      {next ? `${numberOf(next.number)} серия` : 'Эта серия - последняя'}
    </BottomRowButton>
  );
}
