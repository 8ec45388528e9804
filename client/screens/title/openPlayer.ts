import type { WatchSave } from '../../core/navigation/pageProps';
import type { EpisodeRecord } from '../../core/records/episodeRecord';
import type { AppThunk } from '../../core/state/appThunk';
import { setCurrentEpisodes, setPage, setPageProps } from '../../core/state/commonSlice';

// Opens the player for the title, from the given position or, without one, as the player decides.
// The title's episode list, when the page holds it, goes along so that the player need not ask
// for it again before it can gather the episode's sources.
export const openPlayer =
  (titleId: number, watchSave?: WatchSave, episodes?: EpisodeRecord[]): AppThunk =>
  (dispatch) => {
    if (episodes && episodes.length > 0) dispatch(setCurrentEpisodes(episodes));
    dispatch(setPageProps(watchSave ? { id: titleId, watch_save: watchSave } : { id: titleId }));
    dispatch(setPage('player'));
  };
