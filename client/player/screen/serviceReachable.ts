import { connection } from '../../core/connection/connection';

// Whether the service answers, for the player's judgement of a stalled source: a source starving
// while the service is away is waited for, not failed.
export const serviceReachable = (): boolean => connection.state === 'reachable';
