import { act, render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { avatarAddress, bannerAddress } from '../records/userRecord';
import { markPictureUploaded } from './pictureVersions';
import { usePictureAddress } from './usePictureAddress';

fakeHostForEachTest();

function Pictures() {
  return (
    <>
      <img data-testid="banner" src={usePictureAddress('banner', 'demo')} />
      <img data-testid="avatar" src={usePictureAddress('avatar', 'demo')} />
      <img data-testid="other" src={usePictureAddress('banner', 'sakura')} />
    </>
  );
}

describe('picture versions', () => {
  it('an upload gives that picture a new address at once and keeps it for later openings', () => {
    const { getByTestId, unmount } = render(<Pictures />);
    const sources = () =>
      ['banner', 'avatar', 'other'].map((id) => getByTestId(id).getAttribute('src'));
    expect(sources()).toEqual([
      bannerAddress('demo'),
      avatarAddress('demo'),
      bannerAddress('sakura'),
    ]);

    act(() => markPictureUploaded('banner', 'demo', 1000));
    expect(sources()).toEqual([
      `${bannerAddress('demo')}?v=1000`,
      avatarAddress('demo'),
      bannerAddress('sakura'),
    ]);
    // a second upload within the same millisecond still changes the address
    act(() => markPictureUploaded('banner', 'demo', 1000));
    expect(sources()[0]).toBe(`${bannerAddress('demo')}?v=1001`);

    unmount();
    expect(JSON.parse(window.localStorage.getItem('picture_versions')!)).toEqual({
      'banner:demo': 1001,
    });
    const again = render(<Pictures />);
    expect(again.getByTestId('banner').getAttribute('src')).toBe(`${bannerAddress('demo')}?v=1001`);
  });
});
