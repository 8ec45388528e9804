import { useState, type RefObject } from 'react';

import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import type { EpisodeRecord } from '../../core/records/episodeRecord';
import { setCurrentEpisode } from '../../core/state/commonSlice';
import {
  selectCurrentEpisode,
  selectCurrentEpisodes,
  selectCurrentTranslation,
} from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { findNextEpisode } from '../controls/findNextEpisode';
import { nextEpisodeAutoplay } from './countdown';
import { NextEpisodeCard } from './NextEpisodeCard';
import { useEpisodeEnd } from './useEpisodeEnd';

// The episode after this one: in the same voice-over, or by number alone while none is chosen.
function nextOf(
  episode: EpisodeRecord | null | undefined,
  episodes: EpisodeRecord[] | null | undefined,
  voiceOver: string,
) {
  if (voiceOver) return findNextEpisode(episode, episodes, voiceOver);
  const wanted = numberOf(recordOf(episode).number) + 1;
  return (episodes ?? []).find((candidate) => numberOf(candidate.number) === wanted);
}

// When an episode has played to its end and a next one exists, the card that leads to it (unless
// the viewer turned that off in the settings).
export function NextEpisodeOffer({ video }: { video: RefObject<HTMLVideoElement | null> }) {
  const dispatch = useAppDispatch();
  const episode = useAppSelector(selectCurrentEpisode);
  const episodes = useAppSelector(selectCurrentEpisodes);
  const translation = useAppSelector(selectCurrentTranslation);
  const episodeKey = episode?.ID ?? null;
  const end = useEpisodeEnd(video, episodeKey);
  // the end whose card the viewer cancelled
  const [cancelled, setCancelled] = useState<object | null>(null);

  const next = nextOf(episode, episodes, textOf(translation?.title));
  if (!end || !next || cancelled === end || !nextEpisodeAutoplay()) return null;
  return (
    <NextEpisodeCard
      key={String(episodeKey)}
      next={next}
      play={() => dispatch(setCurrentEpisode(next))}
      cancel={() => setCancelled(end)}
    />
  );
}
