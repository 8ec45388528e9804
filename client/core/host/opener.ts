import { invoke } from './bridge';

// Opens a page of the service's site (or its mirror) in the viewer's browser. It goes through the
// opener's path operation, which opens only addresses under the configured site hosts and
// refuses every other address.
export const openExternal = (url: string) => invoke('opener.open_path', { path: url });
