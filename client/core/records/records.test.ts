import { describe, expect, it } from 'vitest';

import { readEpisodeRecord } from './episodeRecord';
import { readPageEnvelope } from './pageEnvelope';
import { readPresenceRecord, readFriendStatus } from './socialRecords';
import { readTitleRecord } from './titleRecord';
import { readUserRecord } from './userRecord';

describe('service records', () => {
  it('reads missing and null members as empty values and keeps unread members', () => {
    const title = readTitleRecord({ id: 5, titles: null, score: null, genres: [{}], kind: 'tv' });
    expect(title).toMatchObject({
      id: 5,
      titles: { russian: '' },
      poster: '',
      horizontal_poster: '',
      uhd: false,
      score: 0,
      description: '',
      genres: [{ name: '' }],
      banned: false,
      kind: 'tv',
    });
  });

  it('reads episodes with their voice-overs, even without any', () => {
    expect(readEpisodeRecord({ ID: 'e1', number: 2, translations: [{ translation: { title: 'AniDUB' } }] }))
      .toMatchObject({ ID: 'e1', number: 2, anime_id: 0, translations: [{ translation: { title: 'AniDUB', note: '' } }] });
    expect(readEpisodeRecord(undefined).translations).toEqual([]);
  });

  it.each([
    ['numeric text', '1700000000', 1700000000],
    ['a number', 1700000001, 1700000001],
    ['nothing', undefined, 0],
  ])('reads updated_at given as %s', (_, value, expected) => {
    expect(readPresenceRecord({ updated_at: value }).updated_at).toBe(expected);
  });

  it('reads envelopes, users and statuses of the wrong shape as empty', () => {
    expect(readPageEnvelope({ content: 'oops' }, readUserRecord)).toEqual({ content: [], count: 0 });
    expect(readUserRecord(['x'])).toEqual({ id: '', username: '', level: 0 });
    expect(readFriendStatus({ status: 'friend' })).toBe('none');
    expect(readFriendStatus('sended')).toBe('sended');
  });
});
