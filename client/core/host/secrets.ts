import { invoke } from './bridge';

// Secrets the host keeps for this client (in the Secret Service, or a private file when none
// answers). Names are short ASCII words; values are opaque text.
export const readSecret = (name: string) => invoke('session.get', { name });
export const writeSecret = (name: string, value: string) => invoke('session.set', { name, value });
export const deleteSecret = (name: string) => invoke('session.delete', { name });
