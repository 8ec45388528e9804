import type { MouseEvent } from 'react';

import { usePictureAddress } from '../../core/pictures/usePictureAddress';
import { readUserRecord } from '../../core/records/userRecord';
import { setPage, setPageProps } from '../../core/state/commonSlice';
import { selectUserInfo } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { IconButton } from '../../core/ui/IconButton';
import { Picture } from '../../core/ui/Picture';
import { signOut } from '../../core/session/signOut';

// The signed-in user at the foot of the side navigation: opens the own profile, with the
// settings and exit controls beside it. A click anywhere on the block opens the profile; for the
// keyboard the avatar and name are one button, beside the two controls.
export function UserBlock() {
  const dispatch = useAppDispatch();
  const user = readUserRecord(useAppSelector(selectUserInfo));
  const avatar = usePictureAddress('avatar', user.username);

  const openProfile = () => {
    dispatch(setPageProps({ username: user.username }));
    dispatch(setPage('profile'));
  };
  const openSettings = (event: MouseEvent) => {
    event.stopPropagation();
    dispatch(setPageProps({ username: user.username }));
    dispatch(setPage('settings'));
  };
  const exit = (event: MouseEvent) => {
    event.stopPropagation();
    void dispatch(signOut());
  };

  return (
    <div className="user-block" onClick={openProfile}>
      <button type="button" className="plain-button user-block-open">
        <Picture className="user-block-avatar" src={avatar} />
        <span className="visually-hidden">Профиль</span>
        <div className="user-block-text side-navigation-reveal">
          <div className="user-block-name">{user.username}</div>
          <div className="user-block-level">{user.level} уровень</div>
        </div>
      </button>
      <div className="user-block-controls side-navigation-reveal">
        <IconButton
          className="user-block-settings"
          label="Настройки"
          icon="settings"
          onClick={openSettings}
        />
        <IconButton className="user-block-exit" label="Выйти" icon="logout" onClick={exit} />
      </div>
    </div>
  );
}
