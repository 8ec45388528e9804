import { useEffect, useState } from 'react';

import { getPreference, setPreference } from '../../core/persistence/preferenceStore';
import { PreferenceKey } from '../../core/persistence/storageKeys';
import { voiceOverSuggestions } from './voiceOverNames';

const storedFavourite = () => getPreference(PreferenceKey.favTrans) ?? '';

// The favourite voice-over, stored keystroke by keystroke, with up to three suggestions.
export function FavouriteVoiceField({ query }: { query: string }) {
  const [field, setField] = useState(storedFavourite);

  // A new query reloads an empty field from the stored favourite.
  useEffect(() => {
    setField((current) => (current === '' ? storedFavourite() : current));
  }, [query]);

  const choose = (name: string) => {
    setPreference(PreferenceKey.favTrans, name);
    setField(name);
  };

  return (
    <>
      <div className="value-block">
        Если вы укажите свою любимую озвучку, то плеер станет ее выбирать автоматически
      </div>
      <input
        className="settings-value-input search_input"
        placeholder="Начните писать"
        value={field}
        onChange={(event) => choose(event.target.value)}
      />
      <div className="settings-button-row">
        {voiceOverSuggestions(field).map((name) => (
          <button key={name} type="button" className="settings-button" onClick={() => choose(name)}>
            {name}
          </button>
        ))}
      </div>
    </>
  );
}
