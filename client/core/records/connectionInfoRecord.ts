import { recordOf, textOf, type RawRecord } from './emptyValues';

// What the service sees of the viewer's connection.
export interface ConnectionInfoRecord extends RawRecord {
  // two-letter code, compared in upper case
  country: string;
  city: string;
  ip: string;
}

export function readConnectionInfoRecord(raw: unknown): ConnectionInfoRecord {
  const info = recordOf(raw);
  return { ...info, country: textOf(info.country), city: textOf(info.city), ip: textOf(info.ip) };
}
