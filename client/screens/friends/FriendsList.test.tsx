import { screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { FriendsList } from './FriendsList';

fakeHostForEachTest();
quietConsole();

const friend = (username: string, level: number) => ({
  target: { id: `id-${username}`, username, level },
});

// Answers the friends page with `page` and the presence request with `presence`.
function renderList(page: FakeAnswer, presence: FakeAnswer) {
  const requests = installRecordingFetch((r) =>
    new URL(r.url).pathname.endsWith('/events/presense') ? presence : page,
  );
  renderWithProviders(<FriendsList />);
  return requests;
}

describe('FriendsList', () => {
  it('with no friends shows Друзья (0), a line saying so, no rows and no page numbers', async () => {
    renderList({ status: 200, body: { content: [], count: 0 } }, { status: 200, body: [] });
    await screen.findByRole('heading', { name: 'Друзья (0)' });
    expect(screen.getByText('Пока нет друзей')).toBeTruthy();
    expect(document.querySelectorAll('.friends-block-element')).toHaveLength(0);
    expect(document.querySelectorAll('.friends-page-button')).toHaveLength(0);
  });

  it('without an answer shows the heading Друзья with no empty parentheses', async () => {
    renderList({ status: 503 }, { status: 200, body: [] });
    await waitFor(() => expect(console.error).toHaveBeenCalled());
    expect(screen.getByRole('heading', { level: 2 }).textContent?.trim()).toBe('Друзья');
    expect(document.querySelector('.friends-count')).toBeNull();
  });

  it('after a failed presence request shows every friend with the level tag', async () => {
    const requests = renderList(
      { status: 200, body: { content: [friend('sakura', 27), friend('ren', 8)], count: 7 } },
      { status: 500 },
    );
    await screen.findByRole('heading', { name: 'Друзья (7)' });
    await waitFor(() =>
      expect(requests.map((r) => new URL(r.url).search)).toContain('?users=sakura,ren'),
    );
    await waitFor(() => expect(console.error).toHaveBeenCalled());
    expect(
      [...document.querySelectorAll('.friends-block-tag')].map((tag) => tag.textContent),
    ).toEqual(['27 уровень', '8 уровень']);
    expect(document.querySelectorAll('.friends-block-status')).toHaveLength(0);
    expect(
      [...document.querySelectorAll('.friends-page-button')].map((b) => b.textContent),
    ).toEqual(['1', '2']);
  });
});
