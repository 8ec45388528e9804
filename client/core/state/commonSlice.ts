import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

import type { PageId } from '../navigation/pageIds';

// Records from the service are kept as parsed; their types live with the service records.
type Record_ = Record<string, unknown>;

export interface HomeBlock {
  title: string;
  animes: Record_[];
}

export interface CommonFields {
  fullscreen: boolean;
  currentPage: PageId | string;
  currentPageLoading: PageId | string;
  pageProps: Record_ | null | undefined;
  currentAnime: Record_ | null | undefined;
  currentEpisodes: Record_[] | null | undefined;
  currentEpisode: Record_ | null | undefined;
  currentTranslation: Record_ | null | undefined;
  currentQualities: Record_[] | null | undefined;
  currentQuality: Record_ | null | undefined;
  skips: Record_[] | null | undefined;
  playerMessage: string | null | undefined;
  homePageLists: HomeBlock[];
  userInfo: Record_ | null | undefined;
  internetInfo: Record_ | null | undefined;
}

export interface CommonState {
  common: CommonFields;
}

export const initialCommonFields: CommonFields = {
  fullscreen: false,
  currentPage: 'index',
  currentPageLoading: 'index',
  pageProps: {},
  currentAnime: undefined,
  currentEpisodes: undefined,
  currentEpisode: undefined,
  currentTranslation: undefined,
  currentQualities: undefined,
  currentQuality: undefined,
  skips: undefined,
  playerMessage: undefined,
  homePageLists: [],
  userInfo: undefined,
  internetInfo: undefined,
};

// Replaces one field with the payload.
function setter<K extends keyof CommonFields>(field: K) {
  return (state: CommonState, action: PayloadAction<CommonFields[K]>) => {
    state.common[field] = action.payload;
  };
}

export const commonSlice = createSlice({
  name: 'common',
  initialState: { common: initialCommonFields } as CommonState,
  reducers: {
    setFullscreen: setter('fullscreen'),
    setPage: (state, action: PayloadAction<string>) => {
      state.common.currentPage = 'loading';
      state.common.currentPageLoading = action.payload;
    },
    setPage2: setter('currentPage'),
    setPageProps: setter('pageProps'),
    setCurrentAnime: setter('currentAnime'),
    setCurrentEpisodes: setter('currentEpisodes'),
    setCurrentEpisode: setter('currentEpisode'),
    setCurrentTranslation: setter('currentTranslation'),
    setCurrentQualities: setter('currentQualities'),
    setCurrentQuality: setter('currentQuality'),
    setSkips: setter('skips'),
    setPlayerMessage: setter('playerMessage'),
    addHomeBlock: (state, action: PayloadAction<HomeBlock>) => {
      const lists = state.common.homePageLists.filter((list) => list.title !== action.payload.title);
      lists.push(action.payload);
      state.common.homePageLists = lists;
    },
    setUserInfo: setter('userInfo'),
    setInternetInfo: setter('internetInfo'),
  },
});

export const {
  setFullscreen,
  setPage,
  setPage2,
  setPageProps,
  setCurrentAnime,
  setCurrentEpisodes,
  setCurrentEpisode,
  setCurrentTranslation,
  setCurrentQualities,
  setCurrentQuality,
  setSkips,
  setPlayerMessage,
  addHomeBlock,
  setUserInfo,
  setInternetInfo,
} = commonSlice.actions;
