// The object the native host injects into the client's document before any script runs. Only
// core/host/bridge.ts reads it; everything else calls the typed wrappers of core/host.
interface KivoraHostApi {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(
    event: string,
    handler: (delivery: { event: string; id: number; payload: unknown }) => void,
  ): Promise<number>;
  unlisten(id: number): void;
  readonly osType: 'linux' | 'macos' | 'windows';
  readonly config?: Record<string, string>;
}

interface Window {
  kivoraHost?: KivoraHostApi;
}

declare const __KIVORA_BUILD_CONFIG__: Record<string, string>;
