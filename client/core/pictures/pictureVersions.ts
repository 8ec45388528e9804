import { getPreference, setPreference } from '../persistence/preferenceStore';
import { PreferenceKey } from '../persistence/storageKeys';

export type PictureKind = 'avatar' | 'banner';

// Versions of the viewer's own pictures, by kind and user name: the time of the last upload, in
// milliseconds. A picture address carries its version, so the web view asks the media host
// anew after an upload instead of showing what it holds from before, also after a restart.
type Versions = Record<string, number>;

const keyOf = (kind: PictureKind, username: string) => `${kind}:${username}`;
const listeners = new Set<() => void>();

function readVersions(): Versions {
  try {
    const parsed: unknown = JSON.parse(getPreference(PreferenceKey.pictureVersions) ?? '{}');
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed)
      ? (parsed as Versions)
      : {};
  } catch {
    return {};
  }
}

export function pictureVersion(kind: PictureKind, username: string): number | undefined {
  const version = readVersions()[keyOf(kind, username)];
  return typeof version === 'number' && Number.isFinite(version) ? version : undefined;
}

// Records a successful upload now; every picture of that user and kind is drawn anew.
export function markPictureUploaded(kind: PictureKind, username: string, now = Date.now()) {
  const versions = readVersions();
  versions[keyOf(kind, username)] = Math.max(now, (versions[keyOf(kind, username)] ?? 0) + 1);
  setPreference(PreferenceKey.pictureVersions, JSON.stringify(versions));
  listeners.forEach((listener) => listener());
}

export function subscribePictureVersions(listener: () => void) {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

// The media address with its version, or as it is while no upload is known.
export const withVersion = (address: string, version: number | undefined) =>
  version === undefined ? address : `${address}${address.includes('?') ? '&' : '?'}v=${version}`;
