import { invoke } from './bridge';

// JSON list documents of the host's file store, worked on record by record: the host reads and
// writes the file away from the page and only the records asked for cross the bridge. Record texts
// are lists as JSON.stringify(list, null, 2) writes them.
export const readJsonListKeys = (filename: string, key: string) =>
  invoke('json_list_keys', { filename, key });

export const findJsonListRecord = (filename: string, key: string, value: unknown) =>
  invoke('json_list_find', { filename, key, value });

export const prependToJsonList = (filename: string, records: string, version: string) =>
  invoke('json_list_prepend', { filename, records, version });

export const putLastInJsonList = (filename: string, key: string, records: string) =>
  invoke('json_list_put_last', { filename, key, records });
