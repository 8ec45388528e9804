import { readJsonPreference } from './preferenceHelpers';
import { setPreference } from './preferenceStore';
import { PreferenceKey } from './storageKeys';

export interface RecentSearch {
  anime_id: number;
  title: string;
  pic: string;
}

const MAX_RECENT_SEARCHES = 5;

export function getRecentSearches(): RecentSearch[] {
  const list = readJsonPreference<RecentSearch[]>(PreferenceKey.searchRecent);
  return Array.isArray(list) ? list : [];
}

// Puts the title first, without duplicates, keeping the five newest.
export function addRecentSearch(animeId: number, title: string, pic: string): void {
  try {
    const others = getRecentSearches().filter((entry) => entry.anime_id !== animeId);
    const list = [{ anime_id: animeId, title, pic }, ...others].slice(0, MAX_RECENT_SEARCHES);
    setPreference(PreferenceKey.searchRecent, JSON.stringify(list));
  } catch (error) {
    console.error('Не удалось сохранить поиск:', error);
  }
}

export function removeRecentSearch(animeId: number): void {
  try {
    const list = getRecentSearches().filter((entry) => entry.anime_id !== animeId);
    setPreference(PreferenceKey.searchRecent, JSON.stringify(list));
  } catch (error) {
    console.error('Не удалось удалить поиск:', error);
  }
}
