import { beforeEach, vi } from 'vitest';

// Silences console.log and console.error during each test of the enclosing block; the tests can
// still read the calls through the spies, which are restored after each test.
export function quietConsole() {
  beforeEach(() => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    return () => {
      log.mockRestore();
      error.mockRestore();
    };
  });
}
