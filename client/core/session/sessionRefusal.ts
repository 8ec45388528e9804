// What the client knows of a session the service refuses: `expired` once an authorised request
// was refused and the service refused the token renewal too (until an authorised request
// succeeds again); `refusedAtStart` once "users/me" answered 403 at
// start. The client never signs out by itself: the viewer is told and chooses.
export interface SessionRefusal {
  expired: boolean;
  refusedAtStart: boolean;
}

const NONE: SessionRefusal = { expired: false, refusedAtStart: false };

let current = NONE;
const listeners = new Set<() => void>();

function change(next: SessionRefusal): void {
  if (next.expired === current.expired && next.refusedAtStart === current.refusedAtStart) return;
  current = next;
  for (const listener of [...listeners]) listener();
}

export const sessionRefusal = (): SessionRefusal => current;

export function subscribeSessionRefusal(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const markSessionExpired = () => change({ ...current, expired: true });

// An authorised request has succeeded since: the session works again.
export const clearSessionExpired = () => change({ ...current, expired: false });

export const markSessionRefusedAtStart = () => change({ ...current, refusedAtStart: true });

// A new session begins (a user is being restored) or the viewer signed out.
export const forgetSessionRefusal = () => change(NONE);
