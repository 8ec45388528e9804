import { storeGrant } from '../../core/session/sessionGrant';
import { getUserInfo } from '../../core/session/getUserInfo';
import type { AppThunk } from '../../core/state/appThunk';
import { setPage, setPageProps } from '../../core/state/commonSlice';

// Acts on a `zelt` link (or the first of a list): "auth" stores the tokens it carries and
// restores the user, "profile" opens a user's profile, "anime" a title's page. The first word
// the link contains decides; a link that does not parse, or an "auth" link without both
// tokens, changes nothing.
export const handleDeepLink = (payload: unknown): AppThunk<Promise<void>> => async (dispatch) => {
  const link = Array.isArray(payload) ? String(payload[0] ?? '') : String(payload ?? '');
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return;
  }
  const query = url.searchParams;

  if (link.includes('auth')) {
    const access = query.get('access') ?? '';
    const refresh = query.get('refresh') ?? '';
    if (!access || !refresh) return;
    await storeGrant(access, refresh);
    await dispatch(getUserInfo());
  } else if (link.includes('profile')) {
    dispatch(setPageProps({ username: query.get('username') ?? '' }));
    dispatch(setPage('profile'));
  } else if (link.includes('anime')) {
    const id = Number(query.get('id') ?? 0);
    dispatch(setPageProps({ id: Number.isNaN(id) ? 0 : id }));
    dispatch(setPage('anime'));
  }
};
