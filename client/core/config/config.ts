import { hostConfig } from '../host/bridge';

// Addresses and ids: compiled in at build time; a development host may hand the page another set.
export interface AppConfig {
  apiHost: string;
  siteHost: string;
  mirrorSiteHost: string;
  mediaHost: string;
  videoSourceHost: string;
  updateHost: string;
  imageProxy: string;
  siteName: string;
  discordAppId: string;
  discordLargeImageText: string;
  anilibriaSource: string;
  placeholderIp: string;
  updatePublicKey: string;
}

export const config: AppConfig = {
  ...(__KIVORA_BUILD_CONFIG__ as unknown as AppConfig),
  ...hostConfig(),
};
