// The object the native host injects into the client's document before any script runs.
interface KivoraHostApi {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(
    event: string,
    handler: (delivery: { event: string; id: number; payload: T }) => void,
  ): Promise<number>;
  unlisten(id: number): void;
  readonly osType: 'linux' | 'macos' | 'windows';
  readonly config?: Record<string, string>;
}

interface Window {
  kivoraHost?: KivoraHostApi;
}

declare const __KIVORA_BUILD_CONFIG__: Record<string, string>;
