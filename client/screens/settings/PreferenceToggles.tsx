import { PreferenceKey } from '../../core/persistence/storageKeys';
import { usePreference } from './usePreference';

const stateText = (on: boolean) => (on ? 'Включено' : 'Выключено');

function SwitchButton({ on, onSwitch }: { on: boolean; onSwitch: () => void }) {
  return (
    <button type="button" className="settings-button" onClick={onSwitch}>
      {on ? 'Выключить' : 'Включить'}
    </button>
  );
}

// Discord activity is shown while the "disabled" preference holds at most one character.
export function DiscordToggle() {
  const [disabled, setDisabled] = usePreference(PreferenceKey.discordRichPresenceDisabled);
  const on = disabled.length <= 1;
  return (
    <>
      <div className="value-block">Текущее значение: {stateText(on)}</div>
      <SwitchButton on={on} onSwitch={() => setDisabled(on ? 'true' : '')} />
    </>
  );
}

// The player's alternative connection is on while its preference holds more than one character.
export function AltConnectionToggle() {
  const [value, setValue] = usePreference(PreferenceKey.playerAltConn);
  const on = value.length > 1;
  return (
    <>
      <div className="value-block">
        Если включено, то в плеере будет использоваться альтернативное соединение. Используйте если
        испытываете проблемы с воспроизведением видео. Текущее значение: {stateText(on)}
      </div>
      <SwitchButton on={on} onSwitch={() => setValue(on ? '' : 'true')} />
    </>
  );
}

// The next episode follows an ended one by itself while the "disabled" preference holds at most
// one character.
export function NextEpisodeAutoplayToggle() {
  const [disabled, setDisabled] = usePreference(PreferenceKey.nextEpisodeAutoplayDisabled);
  const on = disabled.length <= 1;
  return (
    <>
      <div className="value-block">
        Если включено, то после конца серии через 5 секунд начнётся следующая. Текущее значение:{' '}
        {stateText(on)}
      </div>
      <SwitchButton on={on} onSwitch={() => setDisabled(on ? 'true' : '')} />
    </>
  );
}
