import type { ReactNode } from 'react';

import { usePictureAddress } from '../../core/pictures/usePictureAddress';
import type { UserRecord } from '../../core/records/userRecord';
import { setPage, setPageProps } from '../../core/state/commonSlice';
import { useAppDispatch } from '../../core/state/store';
import { Picture } from '../../core/ui/Picture';

interface UserRowProps {
  user: UserRecord;
  // what the user is doing now; without it the level tag shows
  status?: string;
  // controls at the row's right end
  children?: ReactNode;
}

// One user of a friends-page list: avatar, name and a status line or the level tag. A click
// anywhere on the row (outside its own controls) opens the user's profile; for the keyboard the
// avatar and name are one button, beside (never around) the row's own controls.
export function UserRow({ user, status, children }: UserRowProps) {
  const dispatch = useAppDispatch();
  const openProfile = () => {
    dispatch(setPageProps({ username: user.username }));
    dispatch(setPage('profile'));
  };
  const avatar = usePictureAddress('avatar', user.username);

  return (
    <div className="friends-block-element" onClick={openProfile}>
      <button type="button" className="plain-button friends-block-open">
        <Picture className="friends-block-avatar" src={avatar} />
        <div className="friends-block-text">
          <div className="friends-block-name">{user.username}</div>
          {status ? (
            <div className="friends-block-status">{status}</div>
          ) : (
            <div className="friends-block-tags">
              <span className="friends-block-tag">{user.level} уровень</span>
            </div>
          )}
        </div>
      </button>
      {children && <div className="friends-block-actions">{children}</div>}
    </div>
  );
}
