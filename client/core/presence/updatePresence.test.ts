import { beforeEach, describe, expect, it } from 'vitest';

import { PreferenceKey } from '../persistence/storageKeys';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { updatePresence } from './updatePresence';

const host = fakeHostForEachTest();
quietConsole();
beforeEach(() => {
  window.localStorage.clear();
});

const presenceCommands = () => host.commands.filter((c) => c.command === 'update_rich_presence');

describe('updatePresence', () => {
  it.each([
    ['absent', undefined, true],
    ['empty (switched on)', '', true],
    ['one character', '1', true],
    ['"true" (switched off)', 'true', false],
    ['any longer text', 'no', false],
  ])('with the preference %s sends: %s', async (_, stored, sends) => {
    if (stored !== undefined)
      window.localStorage.setItem(PreferenceKey.discordRichPresenceDisabled, stored);
    await updatePresence('Смотрит аниме в 4К', 'на Kivora');
    expect(presenceCommands()).toEqual(
      sends
        ? [
            {
              command: 'update_rich_presence',
              args: {
                details: 'Смотрит аниме в 4К',
                stateText: 'на Kivora',
                largeImage: 'nlsl_xkohv_sdn',
              },
            },
          ]
        : [],
    );
    expect(console.log).toHaveBeenCalledTimes(sends ? 1 : 0);
    if (sends) expect(console.log).toHaveBeenCalledWith(null);
  });

  it.each(['Discord RPC client is not initialized', 'Broken pipe'])(
    'logs the host error "%s" and does not fail',
    async (failure) => {
      const invokeHost = window.kivoraHost!.invoke;
      window.kivoraHost!.invoke = ((command: string, args?: Record<string, unknown>) =>
        command === 'update_rich_presence'
          ? Promise.reject(failure)
          : invokeHost(command, args)) as typeof invokeHost;

      await expect(
        updatePresence('Смотрит Наруто в 4К', '3 серия (AniLibria)'),
      ).resolves.toBeUndefined();
      expect(console.error).toHaveBeenCalledWith('Ошибка обновления Rich Presence:', failure);
      expect(console.log).not.toHaveBeenCalled();
    },
  );
});
