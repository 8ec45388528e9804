import type { ChangeEvent } from 'react';

import { markPictureUploaded } from '../../core/pictures/pictureVersions';
import { Icon } from '../../core/ui/Icon';
import type { UploadType } from './profileRequests';
import { uploadUserImage } from './uploadUserImage';

const ACCEPTED: Record<UploadType, string> = {
  banner: 'image/png, image/jpeg, image/webp',
  avatar: 'image/*',
};

const LABELS: Record<UploadType, string> = {
  banner: 'Сменить баннер',
  avatar: 'Сменить аватар',
};

// An invisible file chooser over the whole banner or avatar, with a dark overlay and a picture
// icon that fade in under the pointer. The chosen picture is uploaded; the page keeps showing
// the pictures the media host serves, asked for anew once the upload has succeeded.
export function PictureChangeControl({ type, username }: { type: UploadType; username: string }) {
  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    void uploadUserImage(
      event,
      type,
      () => {},
      () => {},
    )
      .then((uploaded) => uploaded && markPictureUploaded(type, username))
      .finally(() => {
        // the same file can be chosen again
        input.value = '';
      });
  };

  return (
    <div className={`profile-picture-change profile-picture-change-${type}`}>
      <div className="profile-picture-change-overlay">
        <Icon name="image" />
      </div>
      {/* its own title replaces the browser's English tooltip about the chosen file */}
      <input
        type="file"
        accept={ACCEPTED[type]}
        aria-label={LABELS[type]}
        title={LABELS[type]}
        onChange={choose}
      />
    </div>
  );
}
