import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { readUserRecord } from '../../core/records/userRecord';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer, type RecordedRequest } from '../../testing/recordingFetch';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { FriendButton } from './FriendButton';

fakeHostForEachTest();
quietConsole();

const SAKURA = readUserRecord({ id: 'a-1', username: 'sakura', level: 27 });
const STATUS_PATH = '/api/users/friends/status/sakura';

// Renders the button for sakura; the status request gets `status`, every other request `change`.
function renderButton(status: FakeAnswer, change: FakeAnswer = { status: 200, body: {} }) {
  const requests = installRecordingFetch((r) => (new URL(r.url).pathname === STATUS_PATH ? status : change));
  renderWithProviders(<FriendButton user={SAKURA} />);
  return requests;
}
const changes = (requests: RecordedRequest[]) =>
  requests.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${new URL(r.url).pathname}`);
const label = () => screen.getByRole('button').textContent;

describe('FriendButton', () => {
  it.each([
    ['none', 'Добавить в друзья', 'PUT /api/users/friends/requests/sakura', 'Заявка отправлена'],
    ['received', 'Предлагает подружиться', 'PUT /api/users/friends/requests/sakura', 'Удалить из друзей'],
    ['friend', 'Удалить из друзей', 'DELETE /api/users/friends/sakura', 'Добавить в друзья'],
  ])('status %s reads %j; a click sends %s and then reads %j', async (status, before, request, after) => {
    const requests = renderButton({ status: 200, body: status });
    await waitFor(() => expect(label()).toBe(before));
    fireEvent.click(screen.getByRole('button'));
    await waitFor(() => expect(label()).toBe(after));
    expect(changes(requests)).toEqual([request]);
  });

  it('with a request sent, a click does nothing', async () => {
    const requests = renderButton({ status: 200, body: 'sended' });
    await waitFor(() => expect(label()).toBe('Заявка отправлена'));
    fireEvent.click(screen.getByRole('button'));
    // a request, had one been sent, would be on record well within this
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(changes(requests)).toEqual([]);
    expect(label()).toBe('Заявка отправлена');
  });

  it('a failed change keeps the status, and the button can be used again', async () => {
    const requests = renderButton({ status: 200, body: 'friend' }, { status: 500 });
    await waitFor(() => expect(label()).toBe('Удалить из друзей'));
    fireEvent.click(screen.getByRole('button'));
    await waitFor(() => expect(changes(requests)).toHaveLength(1));
    await waitFor(() => expect(console.error).toHaveBeenCalled());
    expect(label()).toBe('Удалить из друзей');
    fireEvent.click(screen.getByRole('button'));
    await waitFor(() => expect(changes(requests)).toHaveLength(2));
  });

  it.each<[string, FakeAnswer]>([
    ['a failed status request', { status: 404 }],
    ['a status that is not a text', { status: 200, body: { status: 'friend' } }],
  ])('keeps the spinner after %s', async (_, answer) => {
    const requests = renderButton(answer);
    await waitFor(() => expect(requests).toHaveLength(1));
    await waitFor(() => expect(console.error).toHaveBeenCalled());
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.getByRole('progressbar')).toBeTruthy();
  });
});
