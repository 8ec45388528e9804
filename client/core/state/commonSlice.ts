import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

import type { PageId } from '../navigation/pageIds';
import type { PageProps } from '../navigation/pageProps';
import type { ConnectionInfoRecord } from '../records/connectionInfoRecord';
import type { EpisodeRecord, VoiceOverRecord } from '../records/episodeRecord';
import type { SkipMoment, VideoSource } from '../records/playerRecords';
import type { TitleRecord } from '../records/titleRecord';
import type { UserRecord } from '../records/userRecord';

// One list of the home page, under its heading.
export interface HomeBlock {
  title: string;
  animes: TitleRecord[];
}

// Records are kept as they are given: the store neither checks nor copies them. None (undefined)
// and null both mean "nothing"; a page id outside PageId shows no page.
export interface CommonFields {
  fullscreen: boolean;
  currentPage: PageId | string;
  currentPageLoading: PageId | string;
  pageProps: PageProps | null | undefined;
  currentAnime: TitleRecord | null | undefined;
  currentEpisodes: EpisodeRecord[] | null | undefined;
  currentEpisode: EpisodeRecord | null | undefined;
  currentTranslation: VoiceOverRecord | null | undefined;
  currentQualities: VideoSource[] | null | undefined;
  currentQuality: VideoSource | null | undefined;
  skips: SkipMoment[] | null | undefined;
  playerMessage: string | null | undefined;
  homePageLists: HomeBlock[];
  userInfo: UserRecord | null | undefined;
  internetInfo: ConnectionInfoRecord | null | undefined;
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
