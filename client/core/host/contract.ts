// The bridge's one contract: what each host command and stock operation takes and answers, and
// what each event carries. `invoke` and `listen` are typed by name from these maps, so a caller
// cannot send a member the host does not read or expect an answer it does not give. The names
// themselves come from the bridge's one list (config/bridge.json): a name that is not listed there
// does not type-check.

import type { ListedCommand, ListedEvent, ListedOperation } from './bridgeNames';

// No arguments: the operation is called with nothing (or an empty object).
type NoArgs = Record<string, never>;

interface Size {
  width: number;
  height: number;
}

interface Position {
  x: number;
  y: number;
}

export interface MonitorRecord {
  name: string;
  size: Size;
  position: Position;
  scaleFactor: number;
}

export type WebSocketMessage =
  | { type: 'Text'; data: string }
  | { type: 'Binary' | 'Ping' | 'Pong'; data: number[] }
  | { type: 'Close'; data: { code: number; reason: string } };

// A message record, or a text that describes a failure of the connection.
export type WebSocketDelivery = WebSocketMessage | string;

export type WebSocketHeaders = [name: string, value: string][];

// What the desktop's media controls show: the episode as the track, its title as the album.
export type MediaSessionState = {
  title: string;
  episode: string;
  // changes with every episode
  track: number;
  playing: boolean;
  // seconds
  position: number;
  duration: number;
  can_next: boolean;
};

export type MediaCommand =
  | { action: 'play' | 'pause' | 'play_pause' | 'next' }
  | { action: 'seek'; offset: number }
  | { action: 'set_position'; position: number };

// A newer version the update host offers, as the check answers it.
export interface PendingUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  date: string;
  body: string;
  rawJson: unknown;
  // False when the viewer cannot replace the executable (installed by the package manager, or in a
  // read-only folder): the system's packages update it and nothing is downloaded.
  replaceable: boolean;
}

export interface WindowState {
  maximized: boolean;
  fullscreen: boolean;
}

// An update download's progress, in this order: one start, one message per chunk, one finish.
export type UpdateProgress =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data: Record<string, never> };

export interface JsonListKeys {
  // each record's `key` member in order, null where a record has none
  keys: unknown[];
  version: string;
}

interface Operation<A, R> {
  args: A;
  result: R;
}

type Query<R> = Operation<NoArgs, R>;
type Action = Operation<NoArgs, null>;

export interface HostCommands {
  // the host's own commands
  read_json: Operation<{ filename: string }, string>;
  write_json: Operation<{ filename: string; data: string }, null>;
  // JSON list documents as JSON.stringify(list, null, 2) writes them, worked on by the records'
  // `key` member without the document crossing the bridge; `version` names the document's state.
  // null from keys and put_last: the document is not a list of that form (nothing written).
  json_list_keys: Operation<{ filename: string; key: string }, JsonListKeys | null>;
  json_list_find: Operation<{ filename: string; key: string; value: unknown }, string | null>;
  // The new version, or null when the document's version is not `version` (nothing written); "[]"
  // as the records writes nothing and answers whether the version still holds.
  json_list_prepend: Operation<
    { filename: string; records: string; version: string },
    string | null
  >;
  json_list_put_last: Operation<
    { filename: string; key: string; records: string },
    { previous: string; version: string } | null
  >;
  update_rich_presence: Operation<{ details: string; stateText: string; largeImage: string }, null>;

  // events
  'event.listen': Operation<{ event: string; id: number }, number>;
  'event.unlisten': Operation<{ id: number }, null>;
  'event.emit': Operation<{ event: string; payload?: unknown }, null>;
  'event.emit_to': Operation<{ event: string; payload?: unknown }, null>;

  // window queries
  'window.inner_size': Query<Size>;
  'window.outer_size': Query<Size>;
  'window.inner_position': Query<Position>;
  'window.outer_position': Query<Position>;
  'window.scale_factor': Query<number>;
  'window.title': Query<string>;
  'window.theme': Query<'light' | 'dark'>;
  'window.current_monitor': Query<MonitorRecord | null>;
  'window.primary_monitor': Query<MonitorRecord | null>;
  'window.available_monitors': Query<(MonitorRecord | null)[]>;
  'window.is_fullscreen': Query<boolean>;
  'window.is_maximized': Query<boolean>;
  'window.is_minimized': Query<boolean>;
  'window.is_focused': Query<boolean>;
  'window.is_decorated': Query<boolean>;
  'window.is_resizable': Query<boolean>;
  'window.is_visible': Query<boolean>;
  'window.is_maximizable': Query<boolean>;
  'window.is_minimizable': Query<boolean>;
  'window.is_closable': Query<boolean>;

  // window actions
  'window.minimize': Action;
  'window.toggle_maximize': Action;
  'window.unmaximize': Action;
  'window.close': Action;
  'window.set_fullscreen': Operation<{ fullscreen: boolean }, null>;
  'window.start_dragging': Action;
  'window.internal_toggle_maximize': Action;

  // web view
  'webview.webviews': Query<{ label: string; windowLabel: string }[]>;
  'webview.position': Query<Position>;
  'webview.size': Query<Size>;
  'webview.toggle_devtools': Action;

  // application and operating system
  'app.name': Query<string>;
  'app.version': Query<string>;
  'app.shell_version': Query<string>;
  'os.arch': Query<string>;
  'os.exe_extension': Query<string>;
  'os.family': Query<string>;
  'os.locale': Query<string | null>;
  'os.type': Query<string>;
  'os.platform': Query<string>;
  'os.version': Query<string>;

  // link opening: any http(s)/mailto/tel address, or only addresses under the site hosts
  'opener.open_url': Operation<{ url: string }, null>;
  'opener.open_path': Operation<{ path: string }, null>;
  'opener.reveal_item_in_dir': Operation<{ path: string }, null>;

  // WebSocket: `connect` answers the connection's id once it is open
  'websocket.connect': Operation<{ url: string; headers: WebSocketHeaders }, number>;
  'websocket.send': Operation<{ id: number; message: WebSocketMessage }, null>;
  'websocket.disconnect': Operation<{ id: number }, null>;

  // deep links: the links of the last delivery, if any
  'deep_link.get_current': Query<string[] | null>;

  // self-update: the check answers null when nothing newer is offered; the installation
  // reports its progress as "updater://progress" events and completes once the new version is in place
  'updater.check': Query<PendingUpdate | null>;
  'updater.download_and_install': Operation<{ rid: number }, null>;
  // a download in progress stops (its installation then fails), a found update is dropped
  'updater.cancel': Operation<{ rid: number }, null>;
  // the running version when this run follows an update's restart, else null
  'updater.updated_to': Query<string | null>;

  // process
  'process.restart': Action;

  // session secrets: values are opaque texts, null when nothing is stored
  'session.get': Operation<{ name: string }, string | null>;
  'session.set': Operation<{ name: string; value: string }, null>;
  'session.delete': Operation<{ name: string }, null>;

  // the player on the session bus as a desktop media player, while the player page is shown
  'mpris.update': Operation<MediaSessionState, null>;
  'mpris.clear': Action;
}

export interface HostEvents {
  // the deep-link service: links received while the client runs
  'deep-link://new-url': string[];
  // the application's own deep-link event (the host never sends it)
  'deep-link': string | string[];
  // every delivery of every WebSocket connection, naming its connection
  'websocket://message': { id: number; message: WebSocketDelivery };
  // a call of the desktop's media controls
  'mpris://command': MediaCommand;
  // the progress of an update installation, naming its update
  'updater://progress': UpdateProgress & { rid: number };
  // the window was maximised, restored, or went into or out of full screen
  'window://state': WindowState;
}

// A name that is not in the list fails the constraint.
type Listed<Name extends List, List> = Name;

export type CommandName = Listed<keyof HostCommands, ListedCommand | ListedOperation>;
export type CommandArgs<C extends CommandName> = HostCommands[C]['args'];
export type CommandResult<C extends CommandName> = HostCommands[C]['result'];
// The arguments parameter: optional when the operation takes nothing.
export type ArgsParameter<C extends CommandName> =
  NoArgs extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

export type EventName = Listed<keyof HostEvents, ListedEvent>;
export type EventPayload<E extends EventName> = HostEvents[E];
