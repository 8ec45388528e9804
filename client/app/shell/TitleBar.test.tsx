import { act, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { installFakeHost, type FakeHost } from '../../testing/fakeHost';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { TitleBar } from './TitleBar';

let host: FakeHost;

afterEach(() => host.uninstall());

describe('TitleBar', () => {
  it('names the maximise button after what it does now, following the window', async () => {
    host = installFakeHost();
    const { unmount } = renderWithProviders(<TitleBar />);
    await waitFor(() => expect(host.listenedEvents()).toContain('window://state'));
    expect(screen.getByRole('button', { name: 'Развернуть' }).dataset.hint).toBe('Развернуть');

    act(() => host.emit('window://state', { maximized: true, fullscreen: false }));
    expect(screen.getByRole('button', { name: 'Восстановить' }).dataset.hint).toBe('Восстановить');
    act(() => host.emit('window://state', { maximized: false, fullscreen: false }));
    expect(screen.getByRole('button', { name: 'Развернуть' })).toBeTruthy();

    unmount();
    await waitFor(() => expect(host.listenedEvents()).toEqual([]));
  });
});
