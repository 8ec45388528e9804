import { useState } from 'react';

import { getSkipTime } from '../../core/persistence/preferenceHelpers';
import { setPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';

// The manual skip length: every change is stored as typed; a field that comes to 0 (or empty)
// shows the length the player will use instead.
export function SkipTimeField() {
  const [field, setField] = useState(() => String(getSkipTime()));

  const change = (text: string) => {
    const seconds = text === '' ? 0 : Number(text);
    setPreference(PreferenceKey.skipTime, String(seconds));
    setField(seconds === 0 ? String(getSkipTime()) : text);
  };

  return (
    <>
      <div className="value-block">
        Количество секунд на которое будет перематывать кнопка для самостоятельной перемотки
        опенинга
      </div>
      <input
        className="settings-value-input search_input"
        type="number"
        min={10}
        max={300}
        step={5}
        placeholder="Введите кол-во секунд"
        value={field}
        onChange={(event) => change(event.target.value)}
      />
    </>
  );
}
