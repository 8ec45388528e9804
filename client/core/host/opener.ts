import { invoke } from './bridge';

// Opens an address with the system's default handler; the host refuses addresses outside its grants.
export const openExternal = (url: string) => invoke('opener.open_url', { url });
