import { ApiClient } from '../../core/api/apiClient';
import { config } from '../../core/config/config';

// Tells the video-source host about a failure of the client. Fire-and-forget: its own failure
// is ignored.
export function sendErrorReport(classification: string, error: string | readonly string[]): void {
  const text = typeof error === 'string' ? error : error.join('; ');
  ApiClient.post(`${config.videoSourceHost}reports/catch/`, { classification, error: text }).catch(
    () => undefined,
  );
}

// The text of a failure: an error's message, anything else turned into text.
export const failureMessage = (failure: unknown): string =>
  failure instanceof Error ? failure.message : String(failure);
