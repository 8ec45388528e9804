// Counts the sign-outs of this run. Work begun under one session reads the count when it starts
// and keeps nothing (secrets, state, files) once it has changed: an answer to a request sent
// before a sign-out must not bring the session back.
let generation = 0;

export const sessionGeneration = (): number => generation;

export const isCurrentSession = (started: number): boolean => started === generation;

// Called at sign-out, before the session's values are deleted.
export function endSessionGeneration(): void {
  generation += 1;
}
