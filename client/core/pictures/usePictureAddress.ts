import { useSyncExternalStore } from 'react';

import { avatarAddress, bannerAddress } from '../records/userRecord';
import {
  pictureVersion,
  subscribePictureVersions,
  withVersion,
  type PictureKind,
} from './pictureVersions';

const ADDRESS: Record<PictureKind, (username: string) => string> = {
  avatar: avatarAddress,
  banner: bannerAddress,
};

// The address of a user's avatar or banner on the media host, carrying the version of the last
// upload; it changes (and the picture is drawn anew) as soon as an upload succeeds.
export function usePictureAddress(kind: PictureKind, username: string): string {
  const version = useSyncExternalStore(subscribePictureVersions, () =>
    pictureVersion(kind, username),
  );
  return withVersion(ADDRESS[kind](username), version);
}
