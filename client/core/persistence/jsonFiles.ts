import { readJsonFile, writeJsonFile } from '../host/fileStore';

// Writes JSON text made by the caller; answers whether it was written. Never fails to the caller:
// a failure is logged and the write is lost.
export async function saveJsonText(filename: string, text: string): Promise<boolean> {
  try {
    await writeJsonFile(filename, text);
    console.log('Данные сохранены!');
    return true;
  } catch (error) {
    console.error('Ошибка сохранения:', error);
    return false;
  }
}

// Writes a value as JSON indented by two spaces, as saveJsonText.
export async function saveJson(filename: string, value: unknown): Promise<void> {
  await saveJsonText(filename, JSON.stringify(value, null, 2));
}

// Reads and parses a JSON file. A missing file or text that is not JSON is logged, and the read
// fails with the message "null"; callers turn that into their own default.
export async function loadJson<T = unknown>(filename: string): Promise<T> {
  try {
    return JSON.parse(await readJsonFile(filename)) as T;
  } catch (error) {
    console.error('Ошибка загрузки:', error);
    throw new Error('null');
  }
}
