import { invoke } from './bridge';

// The host's JSON documents in the per-user cache folder; the host treats them as opaque text.
export const readJsonFile = (filename: string) => invoke('read_json', { filename });
export const writeJsonFile = (filename: string, data: string) =>
  invoke('write_json', { filename, data });
