import { updateRichPresence } from '../host/presence';
import { getPreference } from '../persistence/preferenceStore';
import { PreferenceKey } from '../persistence/storageKeys';

// The art asset of the presence application shown beside every activity.
const PRESENCE_LARGE_IMAGE = 'nlsl_xkohv_sdn';

// The settings page stores "true" to switch presence off; a value of one character or less
// (absent, empty, "1") leaves it on.
const presenceSwitchedOff = () =>
  (getPreference(PreferenceKey.discordRichPresenceDisabled) ?? '').length > 1;

// Sets the viewer's Discord activity to the two lines. Never fails towards its caller, which
// need not wait for it: the outcome only goes to the console.
export async function updatePresence(details: string, stateText: string): Promise<void> {
  try {
    if (presenceSwitchedOff()) return;
    console.log(await updateRichPresence(details, stateText, PRESENCE_LARGE_IMAGE));
  } catch (error) {
    console.error('Ошибка обновления Rich Presence:', error);
  }
}
