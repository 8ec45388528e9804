import { invoke, listen } from './bridge';
import type { WindowState } from './contract';

// Operations on the client's own window.
export const minimizeWindow = () => invoke('window.minimize');
export const toggleMaximizeWindow = () => invoke('window.toggle_maximize');
export const unmaximizeWindow = () => invoke('window.unmaximize');
export const closeWindow = () => invoke('window.close');
export const setWindowFullscreen = (fullscreen: boolean) =>
  invoke('window.set_fullscreen', { fullscreen });
export const isWindowMaximized = () => invoke('window.is_maximized');
export const isWindowFullscreen = () => invoke('window.is_fullscreen');

// The attribute that marks an element as the window's drag region.
export const DRAG_REGION_ATTRIBUTE = 'data-kivora-drag-region';

// Each change of the window's maximised or full-screen state; answers the id to unlisten with.
export const onWindowState = (handler: (state: WindowState) => void) => listen('window://state', handler);
