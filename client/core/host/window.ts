import { invoke } from './bridge';

// Operations on the client's own window.
export const minimizeWindow = () => invoke<null>('window.minimize');
export const toggleMaximizeWindow = () => invoke<null>('window.toggle_maximize');
export const unmaximizeWindow = () => invoke<null>('window.unmaximize');
export const closeWindow = () => invoke<null>('window.close');
export const setWindowFullscreen = (fullscreen: boolean) =>
  invoke<null>('window.set_fullscreen', { fullscreen });
export const isWindowMaximized = () => invoke<boolean>('window.is_maximized');
export const isWindowFullscreen = () => invoke<boolean>('window.is_fullscreen');

// The attribute that marks an element as the window's drag region.
export const DRAG_REGION_ATTRIBUTE = 'data-kivora-drag-region';
