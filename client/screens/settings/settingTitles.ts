// The page's items in the order they stand, by title.
export const SettingTitle = {
  version: 'Версия приложения',
  connection: 'Информация о подключении',
  password: 'Смена пароля',
  discord: 'Отображение активности в Discord',
  altConnection: 'Использовать альтернативное подключение',
  skips: 'Пропуск моментов (опенинги/эндинги)',
  skipTime: 'Самостоятельная перемотка опенинга',
  favouriteVoice: 'Избранная озвучка',
  nextEpisodeAutoplay: 'Автовоспроизведение следующей серии',
} as const;

// An item is shown while the query is empty or its lower-case title contains the query.
export const titleMatches = (title: string, query: string) =>
  query === '' || title.toLowerCase().includes(query);
