import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { PendingUpdate } from '../host/contract';
import { UPDATE_PROGRESS_EVENT } from '../host/updater';
import { fakeHostForEachTest } from '../testing/fakeHostForEachTest';
import { quietConsole } from '../testing/quietConsole';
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

  it('walks the four steps with one download row however many chunks arrive, then restarts', async () => {
    let finish: (value: null) => void = () => {};
    answerUpdater(
      () => Promise.resolve(offered),
      () => new Promise((resolve) => (finish = resolve)),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    await waitFor(() => expect(rows()).toEqual([{ text: 'Найдено обновление...', done: false }]));
    expect(screen.queryByText('page')).toBeNull();
    expect(console.log).toHaveBeenCalledWith(
      'found update 0.6.0 from 2026-12-01T10:00:00Z with notes Новые серии',
    );
    await waitFor(() => expect(host.listenedEvents()).toContain(UPDATE_PROGRESS_EVENT));

    progress('Started', { contentLength: 4096 });
    expect(console.log).toHaveBeenCalledWith('started downloading 4096 bytes');
    expect(rows()).toEqual([
      { text: 'Загрузка обновления...', done: false },
      { text: 'Найдено обновление', done: true },
    ]);
    for (let i = 0; i < 5; i++) progress('Progress', { chunkLength: 1024 });
    // Another update's progress is not ours.
    act(() => host.emit(UPDATE_PROGRESS_EVENT, { rid: 99, event: 'Finished', data: {} }));
    expect(rows()).toEqual([
      { text: 'Обновление загружено...', done: false },
      { text: 'Найдено обновление', done: true },
      { text: 'Загрузка обновления', done: true },
    ]);
    progress('Finished', {});
    expect(rows()).toEqual([
      { text: 'Установка обновления...', done: false },
      { text: 'Найдено обновление', done: true },
      { text: 'Загрузка обновления', done: true },
      { text: 'Обновление загружено', done: true },
    ]);
    expect(host.commands.some((c) => c.command === 'process.restart')).toBe(false);
    await act(async () => finish(null));
    await waitFor(() =>
      expect(host.commands.some((c) => c.command === 'process.restart')).toBe(true),
    );
    expect(host.commands.find((c) => c.command === 'updater.download_and_install')?.args).toEqual({
      rid: 4,
    });
  });

  it('names a failure in Russian and offers a way back to the running version', async () => {
    answerUpdater(
      () => Promise.resolve(offered),
      () => Promise.reject(new Error('Подпись обновления не совпадает с пакетом')),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Не удалось установить обновление 0.6.0: Подпись обновления не совпадает с пакетом',
    );
    expect(rows()[0]).toEqual({ text: 'Найдено обновление...', done: false });
    // The failed step stops turning and shows a cross.
    expect(screen.queryByRole('progressbar')).toBeNull();
    expect(document.querySelector('.update-step.failed .material-symbols-rounded')?.textContent).toBe('close');
    expect(host.commands.some((c) => c.command === 'process.restart')).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Продолжить с версией 0.5.3' }));
    expect(screen.getByText('page')).toBeTruthy();
    expect(rows()).toEqual([]);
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

  it('Escape leaves a failed update as its button does, and nothing before the failure', async () => {
    let fail: (error: Error) => void = () => {};
    answerUpdater(
      () => Promise.resolve(offered),
      () => new Promise((_, reject) => (fail = reject)),
    );
    render(<UpdateOverlay>page</UpdateOverlay>);
    await waitFor(() => expect(rows()).toHaveLength(1));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByText('page')).toBeNull();

    await act(async () => fail(new Error('нет сети')));
    await screen.findByRole('alert');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByText('page')).toBeTruthy();
  });
});
