import { describe, expect, expectTypeOf, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { invoke, listen } from './bridge';
import { onWebSocketDelivery } from './websocket';

describe('bridge', () => {
  const host = fakeHostForEachTest();

  it('sends a command by name with its arguments, and nothing for an operation without any', async () => {
    await invoke('write_json', { filename: 'a.json', data: '{}' });
    await invoke('window.minimize');
    expect(host.commands).toEqual([
      { command: 'write_json', args: { filename: 'a.json', data: '{}' } },
      { command: 'window.minimize', args: {} },
    ]);
    expect(await invoke('read_json', { filename: 'a.json' })).toBe('{}');
  });

  it('hands a listener the payload of each delivery of its event', async () => {
    const got: unknown[] = [];
    await onWebSocketDelivery((id, delivery) => got.push([id, delivery]));
    await listen('deep-link://new-url', (links) => got.push(links));
    host.emit('websocket://message', { id: 3, message: { type: 'Text', data: 'hi' } });
    host.emit('deep-link://new-url', ['zelt://anime?id=1']);
    expect(got).toEqual([[3, { type: 'Text', data: 'hi' }], ['zelt://anime?id=1']]);
  });

  it('rejects with a clear message outside the host', async () => {
    host.uninstall();
    await expect(invoke('app.version')).rejects.toThrow('the native host is not available');
    await expect(listen('deep-link', () => {})).rejects.toThrow('the native host is not available');
  });

  it('types arguments, answers and payloads by name', () => {
    expectTypeOf(invoke<'session.get'>).returns.resolves.toEqualTypeOf<string | null>();
    expectTypeOf(invoke<'window.is_maximized'>).returns.resolves.toEqualTypeOf<boolean>();
    expectTypeOf(listen<'deep-link://new-url'>)
      .parameter(1)
      .parameter(0)
      .toEqualTypeOf<string[]>();
    // Checked by the type checker: a command or member the host does not know, a missing member,
    // or arguments for an operation that takes none.
    const never = () => {
      // @ts-expect-error unknown command
      void invoke('session.dump', {});
      // @ts-expect-error a member the host does not read
      void invoke('read_json', { file: 'a.json' });
      // @ts-expect-error a missing member
      void invoke('write_json', { filename: 'a.json' });
      // @ts-expect-error arguments for an operation without any
      void invoke('window.close', { force: true });
      // @ts-expect-error an event the host never sends
      void listen('deep-links', () => {});
    };
    expect(never).toBeTypeOf('function');
  });
});
