import { config } from '../config/config';
import { ConnectionMonitor } from './connectionMonitor';

// A probe needs nothing but an answer: a bodiless request to the API host's root, whose status and
// headers are not read.
async function probeApiHost(signal: AbortSignal): Promise<boolean> {
  try {
    await fetch(config.apiHost, { method: 'HEAD', mode: 'no-cors', cache: 'no-store', signal });
    return true;
  } catch {
    return false;
  }
}

// The one monitor of the service's connection for the whole client.
export const connection = new ConnectionMonitor(probeApiHost);

// fetch, telling the monitor whether the service answered; requests to other hosts (the
// video-source host) say nothing about the API host.
export async function watchedFetch(input: string, init?: RequestInit): Promise<Response> {
  const watched = input.startsWith(config.apiHost);
  const sentAt = connection.mark;
  let response: Response;
  try {
    response = await fetch(input, init);
  } catch (error) {
    if (watched) connection.reportNoAnswer();
    throw error;
  }
  if (watched) connection.reportAnswer(sentAt);
  return response;
}
