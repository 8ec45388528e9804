import './TitleBar.css';

import {
  closeWindow,
  DRAG_REGION_ATTRIBUTE,
  minimizeWindow,
  toggleMaximizeWindow,
} from '../../core/host/window';
import { setPage, setPageProps } from '../../core/state/commonSlice';
import { useAppDispatch } from '../../core/state/store';
import { IconButton } from '../../core/ui/IconButton';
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
        <IconButton label="Главная" icon="home" onClick={goHome} />
      </div>
      <div className="title-bar-part title-bar-right" {...dragRegion}>
        <IconButton
          label="Свернуть"
          icon="minimize"
          onClick={() => minimizeWindow().catch(logFailure('свернуть'))}
        />
        <IconButton
          label={maximizeLabel}
          icon={maximized ? 'filter_none' : 'stop'}
          onClick={() =>
            toggleMaximizeWindow().catch(logFailure(maximized ? 'восстановить' : 'развернуть'))
          }
        />
        <IconButton
          label="Закрыть"
          icon="close"
          onClick={() => closeWindow().catch(logFailure('закрыть'))}
        />
      </div>
    </header>
  );
}
