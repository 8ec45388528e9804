import { loadJson, saveJson } from './jsonFiles';
import { CacheFile } from './storageKeys';

const SELF_TEST_RECORD = { id: 1, name: 'Kivora' };

// Writes a small record through the file store and reads it back; the outcome only goes to the
// console.
export async function runFileStoreSelfTest(): Promise<void> {
  await saveJson(CacheFile.selfTest, SELF_TEST_RECORD);
  try {
    console.log('Загруженные данные:', await loadJson(CacheFile.selfTest));
  } catch {
    // loadJson has logged the failure
  }
}
