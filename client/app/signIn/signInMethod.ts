import type { osType } from '../../core/host/bridge';

export type SignInMethod = 'browser' | 'passwd' | 'email' | 'menu';

// Windows starts on the browser sign-in, every other system on the password.
export const initialSignInMethod = (os: ReturnType<typeof osType>): SignInMethod =>
  os === 'windows' ? 'browser' : 'passwd';

// How long the form stays hidden after the screen appears.
export const FORM_ENTRANCE_DELAY_MS = 1500;
