import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import type { TitleRecord } from '../../core/records/titleRecord';
import type { AppThunk } from '../../core/state/appThunk';
import { setCurrentAnime } from '../../core/state/commonSlice';
import { selectCurrentAnime, selectPageProps } from '../../core/state/selectors';
import { findCachedTitle, storeCachedTitle } from '../../core/titlesCache/titlesCache';
import { expectList } from '../../core/api/answerShape';

// Makes the title with the id the current title: from the titles cache at once, then from the
// service (whose record also refreshes the cache). A title already current is kept, unless the
// service is asked `again` (the connection has returned). An answer that is not a list is a
// failure and is logged. An answer that arrives after the page has moved on to another id is not
// shown: the viewer would see one title under another's page.
export const loadTitle =
  (id: number, again = false): AppThunk<Promise<void>> =>
  async (dispatch, getState) => {
    const current = selectCurrentAnime(getState());
    const isCurrent = current && Number(current.id) === id;
    if (isCurrent && !again) return;
    const stillWanted = () => Number(selectPageProps(getState())?.id) === id;

    if (!isCurrent) {
      const cached = await findCachedTitle(id);
      if (cached && stillWanted()) dispatch(setCurrentAnime(cached));
    }

    try {
      const fresh = expectList(await ApiClient.get(apiPath`anime/ids?ids=${id}`))[0] as
        TitleRecord | undefined;
      if (!fresh) return;
      if (stillWanted()) dispatch(setCurrentAnime(fresh));
      await storeCachedTitle(fresh);
    } catch (error) {
      console.error('Не удалось загрузить аниме:', error);
    }
  };
