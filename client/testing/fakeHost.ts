import { runJsonListCommand } from './fakeJsonLists';

// An in-memory stand-in for the native host, installed on window.kivoraHost: the file store (with
// its JSON list commands), the session secrets, event listeners and a record of every command.
type Handler = (delivery: { event: string; id: number; payload: unknown }) => void;

export interface FakeHostOptions {
  osType?: 'linux' | 'macos' | 'windows';
  // Milliseconds the n-th write of a file (counting from 0) takes before it lands.
  writeDelay?: (call: number) => number;
}

export function installFakeHost({ osType = 'linux', writeDelay = () => 0 }: FakeHostOptions = {}) {
  const files = new Map<string, string>();
  const secrets = new Map<string, string>();
  const commands: { command: string; args: Record<string, unknown> }[] = [];
  const listeners = new Map<number, { event: string; handler: Handler }>();
  const inFlight = new Set<Promise<unknown>>();
  let writes = 0;
  let nextListener = 1;

  const emit = (event: string, payload: unknown) => {
    for (const [id, listener] of listeners) {
      if (listener.event === event) listener.handler({ event, id, payload });
    }
  };

  const write = async (filename: string, text: string) => {
    const delay = writeDelay(writes++);
    if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
    files.set(filename, text);
  };

  const run = async (command: string, args: Record<string, unknown>): Promise<unknown> => {
    const listAnswer = runJsonListCommand(files, write, command, args);
    if (listAnswer) return listAnswer;
    switch (command) {
      case 'read_json': {
        const text = files.get(String(args.filename));
        if (text === undefined) throw new Error('Файл не найден');
        return text;
      }
      case 'write_json':
        await write(String(args.filename), String(args.data));
        return null;
      case 'session.get':
        return secrets.get(String(args.name)) ?? null;
      case 'session.set':
        secrets.set(String(args.name), String(args.value));
        return null;
      case 'session.delete':
        secrets.delete(String(args.name));
        return null;
      // the window goes into or out of full screen and reports it, as the host's window does
      case 'window.set_fullscreen':
        emit('window://state', { maximized: false, fullscreen: args.fullscreen === true });
        return null;
      default:
        return null;
    }
  };

  window.kivoraHost = {
    invoke: (command: string, args: Record<string, unknown> = {}) => {
      commands.push({ command, args });
      const answer = run(command, args);
      inFlight.add(answer);
      void answer.catch(() => undefined).finally(() => inFlight.delete(answer));
      return answer;
    },
    listen: async (event: string, handler: Handler) => {
      const id = nextListener++;
      listeners.set(id, { event, handler });
      return id;
    },
    unlisten: (id: number) => void listeners.delete(id),
    osType,
  };

  return {
    files,
    secrets,
    commands,
    // How many times a file was written, by any command.
    writes: () => writes,
    emit,
    // Resolves once every command issued so far has been answered.
    idle: () => Promise.allSettled([...inFlight]),
    listenedEvents: () => [...listeners.values()].map((listener) => listener.event),
    readFile: (filename: string): unknown => JSON.parse(files.get(filename) ?? 'null'),
    uninstall: () => {
      delete window.kivoraHost;
    },
  };
}

export type FakeHost = ReturnType<typeof installFakeHost>;
