import { afterEach, beforeEach, vi } from 'vitest';

import { installFakeHost, type FakeHost, type FakeHostOptions } from './fakeHost';

// Installs a fresh fake host before each test of the enclosing block; after it, removes the host
// and undoes the test's global stubs and spies. The returned object takes on the fresh host's
// fields before each test, so it always reads as the current host.
export function fakeHostForEachTest(options?: FakeHostOptions): FakeHost {
  const host = {} as FakeHost;
  beforeEach(() => {
    Object.assign(host, installFakeHost(options));
  });
  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });
  return host;
}
