import type { UpdateProgress } from '../../core/host/contract';

// What the update screen shows: the step in progress and the steps done, in order. A step is
// ticked only once it is over, so a failure marks the step in progress and nothing after it.
export const STEP_FOUND = 'Найдено обновление';
export const STEP_DOWNLOADING = 'Загрузка обновления';
export const STEP_DOWNLOADED = 'Обновление загружено';
export const STEP_INSTALLING = 'Установка обновления';

export interface UpdateSteps {
  status: string;
  done: string[];
  // bytes of the package received so far, and its announced length when there is one
  received: number;
  total: number | null;
}

export const foundSteps = (): UpdateSteps => ({
  status: STEP_FOUND,
  done: [],
  received: 0,
  total: null,
});

export function stepsAfter(steps: UpdateSteps, progress: UpdateProgress): UpdateSteps {
  switch (progress.event) {
    case 'Started':
      return {
        ...steps,
        status: STEP_DOWNLOADING,
        done: [...steps.done, STEP_FOUND],
        total: progress.data.contentLength,
      };
    case 'Progress':
      return { ...steps, received: steps.received + progress.data.chunkLength };
    case 'Finished':
      return {
        ...steps,
        status: STEP_INSTALLING,
        done: [...steps.done, STEP_DOWNLOADING, STEP_DOWNLOADED],
      };
  }
}

// The viewer may still go back to the running version: until the installation starts.
export const cancellable = (steps: UpdateSteps) => steps.status !== STEP_INSTALLING;
