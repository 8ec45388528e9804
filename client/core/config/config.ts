import { hostConfig } from '../host/bridge';
import type { AppConfig } from './configKeys';

// Addresses and ids: compiled in at build time; a development host may hand the page another set.
export const config: AppConfig = {
  ...(__KIVORA_BUILD_CONFIG__ as unknown as AppConfig),
  ...hostConfig(),
};
