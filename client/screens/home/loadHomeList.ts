import { ApiClient } from '../../core/api/apiClient';
import { loadJson, saveJson } from '../../core/persistence/jsonFiles';
import { homeListFile } from '../../core/persistence/storageKeys';
import type { AppThunk } from '../../core/state/appThunk';
import type { TitleRecord } from '../../core/records/titleRecord';
import { addHomeBlock } from '../../core/state/commonSlice';
import { mergeCachedTitles } from '../../core/titlesCache/titlesCache';
import { expectList } from '../../core/api/answerShape';
import type { HomeListDefinition } from './homeLists';

// Lists are kept as the service sent them; screens read each title with readTitleRecord.
type Titles = TitleRecord[];

async function readCachedList(file: string): Promise<Titles | null> {
  try {
    const list = await loadJson<unknown>(file);
    return Array.isArray(list) ? (list as Titles) : null;
  } catch {
    return null;
  }
}

// Fills one home list: its cache file first, then the service. `onBusy` tells when the request
// starts and when a fresh list has arrived; a failed request, or an answer that is not a list,
// is logged and leaves the list (and the busy state) as it was. Resolves once the answer is shown
// and cached.
export const loadHomeList =
  (list: HomeListDefinition, onBusy: (busy: boolean) => void): AppThunk<Promise<void>> =>
  async (dispatch) => {
    const file = homeListFile(list.cacheIndex);
    const cached = await readCachedList(file);
    if (cached) dispatch(addHomeBlock({ title: list.heading, animes: cached }));

    onBusy(true);
    let fresh: unknown[];
    try {
      fresh = expectList(await ApiClient.get(list.request));
    } catch (error) {
      console.error(`Не удалось загрузить список «${list.heading}»:`, error);
      return;
    }
    dispatch(addHomeBlock({ title: list.heading, animes: fresh as Titles }));
    onBusy(false);
    await Promise.all([saveJson(file, fresh), mergeCachedTitles(fresh as Titles)]);
  };
