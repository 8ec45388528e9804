import type { UpdateProgress } from '../host/contract';

// What the update screen shows: the step in progress and the steps done, in order.
export const STEP_FOUND = 'Найдено обновление';
export const STEP_DOWNLOADING = 'Загрузка обновления';
export const STEP_DOWNLOADED = 'Обновление загружено';
export const STEP_INSTALLING = 'Установка обновления';

export interface UpdateSteps {
  status: string;
  done: string[];
}

export const foundSteps = (): UpdateSteps => ({ status: STEP_FOUND, done: [] });

export function stepsAfter(steps: UpdateSteps, progress: UpdateProgress): UpdateSteps {
  switch (progress.event) {
    case 'Started':
      return { status: STEP_DOWNLOADING, done: [...steps.done, STEP_FOUND] };
    case 'Progress':
      // However many chunks arrive, the download is listed once, last.
      return {
        status: STEP_DOWNLOADED,
        done: [...steps.done.filter((step) => step !== STEP_DOWNLOADING), STEP_DOWNLOADING],
      };
    case 'Finished':
      return { status: STEP_INSTALLING, done: [...steps.done, STEP_DOWNLOADED] };
  }
}
