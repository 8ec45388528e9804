import { numberOf } from '../records/emptyValues';
import type { CommonFields } from './commonSlice';
import type { RootState } from './store';

const field =
  <K extends keyof CommonFields>(name: K) =>
  (state: RootState): CommonFields[K] =>
    state.common.common[name];

export const selectFullscreen = field('fullscreen');
export const selectCurrentPage = field('currentPage');
export const selectCurrentPageLoading = field('currentPageLoading');
export const selectPageProps = field('pageProps');
export const selectCurrentAnime = field('currentAnime');
export const selectCurrentEpisodes = field('currentEpisodes');
export const selectCurrentEpisode = field('currentEpisode');
export const selectCurrentTranslation = field('currentTranslation');
export const selectCurrentQualities = field('currentQualities');
export const selectCurrentQuality = field('currentQuality');
export const selectSkips = field('skips');
export const selectPlayerMessage = field('playerMessage');
export const selectHomePageLists = field('homePageLists');
export const selectUserInfo = field('userInfo');
export const selectInternetInfo = field('internetInfo');

// The current title's id: the one holder of it the player reads; undefined while no title is
// chosen, 0 for a record without one.
export const selectCurrentTitleId = (state: RootState): number | undefined => {
  const anime = state.common.common.currentAnime;
  return anime ? numberOf(anime.id) : undefined;
};
