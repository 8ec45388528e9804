import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { PendingUpdate } from '../../core/host/contract';
import { UPDATE_PROGRESS_EVENT } from '../../core/host/updater';
import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { UpdateOverlay } from './UpdateOverlay';

const host = fakeHostForEachTest();
quietConsole();

const offered: PendingUpdate = {
  rid: 4,
  currentVersion: '0.5.3',
  version: '0.6.0',
  date: '2026-12-01T10:00:00Z',
  body: 'Новые серии',
  rawJson: {},
  replaceable: true,
};

// Answers the updater's requests: the check with `check`, the installation once `install`
// settles; everything else as the fake host does.
function answerUpdater(check: () => Promise<unknown>, install: () => Promise<unknown>) {
  const original = window.kivoraHost!.invoke;
  window.kivoraHost!.invoke = (command: string, args: Record<string, unknown> = {}) => {
    if (command === 'updater.check') {
      host.commands.push({ command, args });
      return check();
    }
    if (command === 'updater.download_and_install') {
      host.commands.push({ command, args });
      return install();
    }
    return original(command, args);
  };
}

const rows = () =>
  [...document.querySelectorAll('.update-step')].map((row) => ({
    text: row.textContent?.replace(/^(check|close)/, '').trim(),
    done: row.classList.contains('done'),
  }));

function progress(event: string, data: object) {
  act(() => host.emit(UPDATE_PROGRESS_EVENT, { rid: offered.rid, event, data }));
}

describe('UpdateOverlay', () => {
  it('shows the page area when nothing newer is offered, and when the check fails', async () => {
    for (const check of [() => Promise.resolve(null), () => Promise.reject(new Error('offline'))]) {
      answerUpdater(check, () => Promise.resolve(null));
      const { unmount } = render(<UpdateOverlay>page</UpdateOverlay>);
      await waitFor(() =>
        expect(host.commands.some((c) => c.command === 'updater.check')).toBe(true),
      );
      await act(() => Promise.resolve());
      expect(screen.getByText('page')).toBeTruthy();
      expect(rows()).toEqual([]);
      unmount();
      host.commands.length = 0;
    }
    expect(console.error).toHaveBeenCalledWith('ch', new Error('offline'));
  });

  it('names the version, shows the download in МБ, ticks each step once it is over, then restarts', async () => {
    let finish: (value: null) => void = () => {};
    answerUpdater(
      () => Promise.resolve(offered),
      () => new Promise((resolve) => (finish = resolve)),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    await waitFor(() => expect(rows()).toEqual([{ text: 'Найдено обновление...', done: false }]));
    expect(screen.getByText('Обновление до версии 0.6.0')).toBeTruthy();
    expect(screen.queryByText('page')).toBeNull();
    expect(console.log).toHaveBeenCalledWith(
      'found update 0.6.0 from 2026-12-01T10:00:00Z with notes Новые серии',
    );
    await waitFor(() => expect(host.listenedEvents()).toContain(UPDATE_PROGRESS_EVENT));

    progress('Started', { contentLength: 8 * 1024 * 1024 });
    expect(console.log).toHaveBeenCalledWith('started downloading 8388608 bytes');
    const downloading = [
      { text: 'Загрузка обновления...', done: false },
      { text: 'Найдено обновление', done: true },
    ];
    expect(rows()).toEqual(downloading);
    for (let i = 0; i < 5; i++) progress('Progress', { chunkLength: 512 * 1024 });
    // Another update's progress is not ours.
    act(() => host.emit(UPDATE_PROGRESS_EVENT, { rid: 99, event: 'Finished', data: {} }));
    expect(rows()).toEqual(downloading);
    const bar = screen.getByRole('progressbar', { name: 'Загрузка обновления' });
    expect(bar.getAttribute('aria-valuenow')).toBe('31');
    expect(bar.getAttribute('aria-valuetext')).toBe('2,5 из 8,0 МБ');
    expect(screen.getByText('2,5 из 8,0 МБ')).toBeTruthy();

    progress('Finished', {});
    expect(rows()).toEqual([
      { text: 'Установка обновления...', done: false },
      { text: 'Найдено обновление', done: true },
      { text: 'Загрузка обновления', done: true },
      { text: 'Обновление загружено', done: true },
    ]);
    expect(screen.queryByRole('progressbar', { name: 'Загрузка обновления' })).toBeNull();
    // Installing takes a moment and is not interrupted.
    expect(screen.queryByRole('button')).toBeNull();
    expect(host.commands.some((c) => c.command === 'process.restart')).toBe(false);
    await act(async () => finish(null));
    await waitFor(() =>
      expect(host.commands.some((c) => c.command === 'process.restart')).toBe(true),
    );
    expect(host.commands.find((c) => c.command === 'updater.download_and_install')?.args).toEqual({
      rid: 4,
    });
  });

  it('marks the step that failed and ticks nothing after it', async () => {
    let fail: (error: Error) => void = () => {};
    answerUpdater(
      () => Promise.resolve(offered),
      () => new Promise((_, reject) => (fail = reject)),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    await waitFor(() => expect(host.listenedEvents()).toContain(UPDATE_PROGRESS_EVENT));
    progress('Started', { contentLength: null });
    progress('Progress', { chunkLength: 300 * 1024 });
    // Without a length the amount is told alone and the bar has no value.
    expect(screen.getByText('0,3 МБ')).toBeTruthy();
    expect(
      screen
        .getByRole('progressbar', { name: 'Загрузка обновления' })
        .getAttribute('aria-valuenow'),
    ).toBeNull();
    await act(async () =>
      fail(new Error('Загрузка обновления прервалась: получено 0,3 из 0,8 МБ')),
    );
    await screen.findByRole('alert');
    expect(rows()).toEqual([
      { text: 'Загрузка обновления', done: false },
      { text: 'Найдено обновление', done: true },
    ]);
    expect(document.querySelector('.update-step.failed')?.textContent).toBe(
      'closeЗагрузка обновления',
    );
    expect(screen.queryByRole('progressbar')).toBeNull();
  });

  it('goes back to the running version at any moment of the download, cancelling it', async () => {
    for (const leave of ['button', 'Escape'] as const) {
      let fail: (error: Error) => void = () => {};
      answerUpdater(
        () => Promise.resolve(offered),
        () => new Promise((_, reject) => (fail = reject)),
      );
      const { unmount } = render(<UpdateOverlay>page</UpdateOverlay>);
      await waitFor(() => expect(host.listenedEvents()).toContain(UPDATE_PROGRESS_EVENT));
      progress('Started', { contentLength: 1024 * 1024 });
      progress('Progress', { chunkLength: 1024 });
      if (leave === 'button') {
        fireEvent.click(screen.getByRole('button', { name: 'Продолжить с версией 0.5.3' }));
      } else {
        fireEvent.keyDown(window, { key: 'Escape' });
      }
      expect(screen.getByText('page')).toBeTruthy();
      expect(host.commands.find((c) => c.command === 'updater.cancel')?.args).toEqual({ rid: 4 });
      // The cancelled download's failure neither brings the screen back nor restarts.
      await act(async () => fail(new Error('Загрузка обновления отменена')));
      expect(screen.getByText('page')).toBeTruthy();
      expect(screen.queryByRole('alert')).toBeNull();
      expect(host.commands.some((c) => c.command === 'process.restart')).toBe(false);
      unmount();
      host.commands.length = 0;
    }
  });

  it('says which version it was updated to after the restart, for a few seconds', async () => {
    vi.useFakeTimers();
    try {
      const original = window.kivoraHost!.invoke;
      window.kivoraHost!.invoke = (command: string, args: Record<string, unknown> = {}) =>
        command === 'updater.updated_to' ? Promise.resolve('0.6.0') : original(command, args);
      render(<UpdateOverlay>page</UpdateOverlay>);
      await act(() => vi.advanceTimersByTimeAsync(0));
      expect(screen.getByRole('status').textContent).toBe('Обновлено до версии 0.6.0');
      await act(() => vi.advanceTimersByTimeAsync(6000));
      expect(screen.queryByRole('status')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('leaves a copy the viewer cannot replace to the system: names the version, downloads nothing', async () => {
    answerUpdater(
      () => Promise.resolve({ ...offered, replaceable: false }),
      () => Promise.resolve(null),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    expect((await screen.findByRole('status')).textContent).toBe(
      'Доступна версия 0.6.0. Обновите приложение через менеджер пакетов.',
    );
    expect(screen.queryByText('page')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Продолжить' }));
    expect(screen.getByText('page')).toBeTruthy();
    expect(host.commands.map((c) => c.command)).not.toContain('updater.download_and_install');
  });

  it('Escape leaves the package-manager notice as its button does', async () => {
    answerUpdater(
      () => Promise.resolve({ ...offered, replaceable: false }),
      () => Promise.resolve(null),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    await screen.findByRole('status');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByText('page')).toBeTruthy();
  });
});
