import { getPreference, setPreference } from './preferenceStore';
import { DEFAULT_SKIP_TIME, PreferenceKey, translationKey } from './storageKeys';

// Length of the manual skip: the stored number when it lies within 10–300 seconds, else 80.
export function getSkipTime(): number {
  try {
    const seconds = Number(getPreference(PreferenceKey.skipTime) ?? 0);
    if (Number.isNaN(seconds) || seconds > 300 || seconds < 10) return DEFAULT_SKIP_TIME;
    return seconds;
  } catch (error) {
    console.error('Не удалось прочитать длину пропуска:', error);
    return DEFAULT_SKIP_TIME;
  }
}

// The voice-over last chosen for the title, else the favourite one, else the empty text.
export function getPreferredTranslation(titleId: number): string {
  try {
    const chosen = getPreference(translationKey(titleId));
    if (chosen) return chosen;
    return getPreference(PreferenceKey.favTrans) ?? '';
  } catch (error) {
    console.error('Не удалось прочитать озвучку:', error);
    return '';
  }
}

export function setPreferredTranslation(titleId: number, translationTitle: string): void {
  setPreference(translationKey(titleId), String(translationTitle));
}

// The preference parsed as JSON; absent, empty or unparsable gives undefined.
export function readJsonPreference<T = unknown>(key: string): T | undefined {
  const text = getPreference(key);
  if (!text) return undefined;
  try {
    return JSON.parse(text) as T;
  } catch (error) {
    console.error(`Не удалось разобрать настройку ${key}:`, error);
    return undefined;
  }
}
