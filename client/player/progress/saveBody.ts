import { ApiClient } from '../../core/api/apiClient';

// What is being watched and how far, as the service's save request takes it.
export interface WatchFacts {
  titleId: number;
  episodeNumber: number;
  // absent when no voice-over is current
  voiceOver?: string;
  time: number;
  duration: number;
}

export interface SaveBody {
  anime_id: number;
  number: number;
  translation?: string;
  time: number;
  duration: number;
}

export function saveBody(facts: WatchFacts): SaveBody {
  return {
    anime_id: facts.titleId,
    number: facts.episodeNumber,
    ...(facts.voiceOver === undefined ? {} : { translation: facts.voiceOver }),
    time: Math.round(facts.time),
    duration: Math.round(facts.duration),
  };
}

// Saves the position on the service; a failure is logged and not retried. `onSent` is called once:
// when the request has been handed to the network, or when it failed before that.
export async function sendSave(
  body: SaveBody,
  onSent: () => void = () => undefined,
): Promise<void> {
  let told = false;
  const tell = () => {
    if (told) return;
    told = true;
    onSent();
  };
  try {
    await ApiClient.request('episodes/saves/save', { method: 'POST', body, sent: tell });
  } catch (error) {
    console.error('Не удалось сохранить прогресс просмотра:', error);
  } finally {
    tell();
  }
}

export const REPORT_PERIOD_MS = 14100;
