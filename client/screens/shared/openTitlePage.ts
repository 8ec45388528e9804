import type { AppThunk } from '../../core/state/appThunk';
import { setCurrentAnime, setPage, setPageProps } from '../../core/state/commonSlice';

// Opens a title's page afresh: the title shown before is cleared, so the page waits for this
// one (from the titles cache or the service) rather than showing the previous title.
export const openTitlePage =
  (id: number): AppThunk =>
  (dispatch) => {
    dispatch(setCurrentAnime(undefined));
    dispatch(setPageProps({ id: Number(id) }));
    dispatch(setPage('anime'));
  };
