import type { WatchSave } from '../../core/navigation/pageProps';
import type { AppThunk } from '../../core/shell/appThunk';
import { setPage, setPageProps } from '../../core/state/commonSlice';

// Opens the player for the title, from the given position or, without one, as the player decides.
export const openPlayer =
  (titleId: number, watchSave?: WatchSave): AppThunk =>
  (dispatch) => {
    dispatch(setPageProps(watchSave ? { id: titleId, watch_save: watchSave } : { id: titleId }));
    dispatch(setPage('player'));
  };
