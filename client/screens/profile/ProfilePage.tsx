import './ProfilePage.css';

import { useReconnectRound } from '../../core/connection/useConnection';
import { recordOf, textOf } from '../../core/records/emptyValues';
import { usePictureAddress } from '../../core/pictures/usePictureAddress';
import { readUserRecord } from '../../core/records/userRecord';
import { selectPageProps, selectUserInfo } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import { Picture } from '../../core/ui/Picture';
import { Spinner } from '../../core/ui/Spinner';
import { presenceText } from '../shared/users/presenceText';
import { useNowSeconds } from '../shared/users/useNowSeconds';
import { FriendButton } from './FriendButton';
import { LevelCard } from './LevelCard';
import { PictureChangeControl } from './PictureChangeControl';
import { useProfilePresence } from './useProfilePresence';
import { useProfileUser } from './useProfileUser';

// One user's profile: banner, avatar, name, what the user is doing now and the level. Another
// user's profile has the friend button; the viewer's own lets the banner and avatar be replaced.
export function ProfilePage() {
  const viewerInfo = useAppSelector(selectUserInfo);
  const username = textOf(recordOf(useAppSelector(selectPageProps)).username);
  const reconnectRound = useReconnectRound();
  const profileInfo = useProfileUser(username, viewerInfo, reconnectRound);
  const profile = profileInfo ? readUserRecord(profileInfo) : undefined;
  const presences = useProfilePresence(profile?.username, reconnectRound);
  const now = useNowSeconds();
  const banner = usePictureAddress('banner', profile?.username ?? '');
  const avatar = usePictureAddress('avatar', profile?.username ?? '');

  if (!profile) {
    return (
      <div className="index-block profile-block">
        <Spinner />
      </div>
    );
  }

  const viewer = viewerInfo ? readUserRecord(viewerInfo) : undefined;
  const own = viewer !== undefined && viewer.id === profile.id;

  return (
    <div className="index-block profile-block">
      <div className="profile-banner">
        <Picture className="profile-banner-picture" src={banner} draggable={false} />
        {own && <PictureChangeControl type="banner" username={profile.username} />}
      </div>
      <div className="profile-about">
        <div className="profile-avatar">
          <Picture src={avatar} draggable={false} />
          {own && <PictureChangeControl type="avatar" username={profile.username} />}
        </div>
        <div className="profile-details">
          <div className="profile-name">
            <span className="profile-name-at">@</span>
            {profile.username}
            {own && (
              <span className="profile-own-hint">
                <Icon name="arrow_left_alt" />
                это ваше имя пользователя
              </span>
            )}
          </div>
          <div className="profile-status">{presenceText(presences, undefined, now)}</div>
          <div className="profile-actions">
            {viewer && viewer.username !== profile.username && <FriendButton user={profile} />}
          </div>
        </div>
      </div>
      <div className="profile-cards">
        <LevelCard level={profile.level} />
      </div>
    </div>
  );
}
