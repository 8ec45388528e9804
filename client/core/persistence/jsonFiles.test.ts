import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { loadJson, saveJson } from './jsonFiles';

describe('JSON files', () => {
  const host = fakeHostForEachTest();
  quietConsole();

  it('writes JSON indented by two spaces and reads it back', async () => {
    await saveJson('test.json', { id: 1, name: 'тест' });
    expect(host.files.get('test.json')).toBe('{\n  "id": 1,\n  "name": "тест"\n}');
    expect(console.log).toHaveBeenCalledWith('Данные сохранены!');
    await expect(loadJson('test.json')).resolves.toEqual({ id: 1, name: 'тест' });
  });

  it.each([
    ['a missing file', undefined],
    ['text that is not JSON', '{broken'],
  ])('fails with "null" and logs for %s', async (_, content) => {
    if (content !== undefined) host.files.set('x.json', content);
    await expect(loadJson('x.json')).rejects.toThrow('null');
    expect(console.error).toHaveBeenCalledWith('Ошибка загрузки:', expect.anything());
  });

  it('logs a failed write and returns normally', async () => {
    host.uninstall();
    await expect(saveJson('x.json', [])).resolves.toBeUndefined();
    expect(console.error).toHaveBeenCalledWith('Ошибка сохранения:', expect.anything());
  });
});
