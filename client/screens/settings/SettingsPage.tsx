import './SettingsPage.css';

import { useState } from 'react';

import { ConnectionValue } from './ConnectionValue';
import { FavouriteVoiceField } from './FavouriteVoiceField';
import { PasswordChange } from './PasswordChange';
import { AltConnectionToggle, DiscordToggle, NextEpisodeAutoplayToggle } from './PreferenceToggles';
import { SettingItem } from './SettingItem';
import { SettingTitle, titleMatches } from './settingTitles';
import { SkipCategory } from './SkipCategory';
import { SkipTimeField } from './SkipTimeField';
import { VersionValue } from './VersionValue';

// Page "settings": a search box over the column of settings; the typed text, in lower case,
// narrows the column to the items whose titles contain it (a line says when none does).
export function SettingsPage() {
  const [query, setQuery] = useState('');
  const nothingMatches = !Object.values(SettingTitle).some((title) => titleMatches(title, query));
  return (
    <div className="index-block settings-page">
      <input
        className="search_input"
        placeholder="Поиск по параметрам"
        value={query}
        onChange={(event) => setQuery(event.target.value.toLowerCase())}
      />
      {nothingMatches && <p className="settings-empty">Нет подходящих настроек</p>}
      <SettingItem title={SettingTitle.version} query={query}>
        {(shown) => <VersionValue shown={shown} />}
      </SettingItem>
      <SettingItem title={SettingTitle.connection} query={query}>
        {() => <ConnectionValue />}
      </SettingItem>
      <SettingItem title={SettingTitle.password} query={query}>
        {() => <PasswordChange />}
      </SettingItem>
      <SettingItem title={SettingTitle.discord} query={query}>
        {() => <DiscordToggle />}
      </SettingItem>
      <SettingItem title={SettingTitle.altConnection} query={query}>
        {() => <AltConnectionToggle />}
      </SettingItem>
      <SettingItem title={SettingTitle.skips} query={query}>
        {() => <SkipCategory />}
      </SettingItem>
      <SettingItem title={SettingTitle.skipTime} query={query}>
        {() => <SkipTimeField />}
      </SettingItem>
      <SettingItem title={SettingTitle.favouriteVoice} query={query}>
        {() => <FavouriteVoiceField query={query} />}
      </SettingItem>
      <SettingItem title={SettingTitle.nextEpisodeAutoplay} query={query}>
        {() => <NextEpisodeAutoplayToggle />}
      </SettingItem>
    </div>
  );
}
