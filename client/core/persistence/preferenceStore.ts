import { saveJson, loadJson } from './jsonFiles';
import { createSerialQueue } from './serialQueue';
import { CacheFile } from './storageKeys';

// The preference store is the web view's local storage, mirrored whole to a file on every change.
// Mirror writes are applied in the order of the changes, so the file ends with the latest set.
const mirrorWrites = createSerialQueue();

export function getPreference(key: string): string | null {
  return window.localStorage.getItem(key);
}

export function setPreference(key: string, value: string): void {
  window.localStorage.setItem(key, value);
  const snapshot = snapshotPreferences();
  void mirrorWrites(() => saveJson(CacheFile.preferencesMirror, snapshot));
}

export function snapshotPreferences(): Record<string, string> {
  const storage = window.localStorage;
  const snapshot: Record<string, string> = {};
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key !== null) snapshot[key] = storage.getItem(key) ?? '';
  }
  return snapshot;
}

// Copies the mirror file back into the store, without rewriting the mirror. Keys missing from
// the file are kept; a missing or corrupt file changes nothing.
export async function restorePreferences(): Promise<void> {
  // A failed read has been logged by loadJson already; it counts as no record.
  const record: unknown = await loadJson(CacheFile.preferencesMirror).catch(() => null);
  if (record === null || typeof record !== 'object' || Array.isArray(record)) {
    console.error('Не удалось восстановить настройки: в файле нет записи');
    return;
  }
  for (const [key, value] of Object.entries(record)) {
    window.localStorage.setItem(key, String(value));
  }
}
