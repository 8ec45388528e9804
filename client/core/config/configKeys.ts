// Made from config/keys.json by scripts/config/generate.mjs (run it with --client after
// changing the keys); the build refuses a module that differs from the list.

export interface AppConfig {
  // the service's API base address; request paths are relative to it
  apiHost: string;
  // the service's web site: browser sign-in, title pages; the opener opens addresses under it
  siteHost: string;
  // the mirror of the web site; the opener opens addresses under it too
  mirrorSiteHost: string;
  // user pictures and other media
  mediaHost: string;
  // source lists of episodes and client error reports
  videoSourceHost: string;
  // update manifests and packages
  updateHost: string;
  // the image proxy
  imageProxy: string;
  // the service's name as shown to the viewer
  siteName: string;
  // the Discord application the presence is shown for
  discordAppId: string;
  // the text of the presence's large image
  discordLargeImageText: string;
  // the source identifier of the AniLibria fall-back origin
  anilibriaSource: string;
  // the viewer address sent when the viewer's own is unknown
  placeholderIp: string;
  // the Base64 text of the minisign public-key file update packages are signed with
  updatePublicKey: string;
}
