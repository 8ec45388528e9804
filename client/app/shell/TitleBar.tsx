import './TitleBar.css';

import {
  closeWindow,
  DRAG_REGION_ATTRIBUTE,
  minimizeWindow,
  toggleMaximizeWindow,
} from '../../core/host/window';
import { setPage, setPageProps } from '../../core/state/commonSlice';
import { useAppDispatch } from '../../core/state/store';
import { Icon } from '../../core/ui/Icon';
import { useWindowMaximized } from './useWindowMaximized';

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

const logFailure = (action: string) => (error: unknown) =>
  console.error(`Не удалось ${action} окно:`, error);

// The client's own title bar; its surface around the buttons moves the window.
export function TitleBar() {
  const dispatch = useAppDispatch();
  const maximized = useWindowMaximized();
  const maximizeLabel = maximized ? 'Восстановить' : 'Развернуть';

  const goHome = () => {
    dispatch(setPage('index'));
    dispatch(setPageProps(undefined));
  };

  return (
    <header className="title-bar" {...dragRegion}>
      <div className="title-bar-part title-bar-left" {...dragRegion}>
        <button type="button" aria-label="Главная" data-hint="Главная" onClick={goHome}>
          <Icon name="home" />
        </button>
      </div>
      <div className="title-bar-part title-bar-right" {...dragRegion}>
        <button
          type="button"
          aria-label="Свернуть"
          data-hint="Свернуть"
          onClick={() => minimizeWindow().catch(logFailure('свернуть'))}
        >
          <Icon name="minimize" />
        </button>
        <button
          type="button"
          aria-label={maximizeLabel}
          data-hint={maximizeLabel}
          onClick={() =>
            toggleMaximizeWindow().catch(logFailure(maximized ? 'восстановить' : 'развернуть'))
          }
        >
          <Icon name={maximized ? 'filter_none' : 'stop'} />
        </button>
        <button
          type="button"
          aria-label="Закрыть"
          data-hint="Закрыть"
          onClick={() => closeWindow().catch(logFailure('закрыть'))}
        >
          <Icon name="close" />
        </button>
      </div>
    </header>
  );
}
