import { invoke } from './bridge';

// Replaces the viewer's activity in the local Discord client. Fails with the host's error text.
export const updateRichPresence = (details: string, stateText: string, largeImage: string) =>
  invoke('update_rich_presence', { details, stateText, largeImage });
