import { config } from '../config/config';

const ABSOLUTE = /^[a-z][a-z0-9+.-]*:/i;

// A path relative to the API host ("users/me"), or an absolute address used as it is.
export const resolveAddress = (pathOrAddress: string) =>
  ABSOLUTE.test(pathOrAddress) ? pathOrAddress : config.apiHost + pathOrAddress;
