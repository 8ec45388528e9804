import { ErrorDetails, ErrorTypes } from 'hls.js';

export interface EngineError {
  fatal: boolean;
  type: string;
  details: string;
}

// What the player does about one error of the HLS engine.
export interface EngineErrorAction {
  message?: string;
  log?: string;
  warn?: string;
  then?: 'recoverMediaError' | 'destroyEngine' | 'clearBufferAndRestart';
}

export function engineErrorAction(error: EngineError): EngineErrorAction {
  if (error.fatal) {
    if (error.type === ErrorTypes.NETWORK_ERROR)
      return { message: 'Произошла ошибка сети.', log: 'Network error' };
    if (error.type === ErrorTypes.MEDIA_ERROR) {
      return {
        message: 'Произошла ошибка загрузки.',
        log: 'Media error',
        then: 'recoverMediaError',
      };
    }
    return { then: 'destroyEngine' };
  }
  // the engine reports a full buffer as a media error
  if (error.type === ErrorTypes.MEDIA_ERROR && error.details === ErrorDetails.BUFFER_FULL_ERROR) {
    return {
      warn: 'Buffer full error encountered, attempting to recover',
      then: 'clearBufferAndRestart',
    };
  }
  return {};
}
