import { PreferenceKey } from '../../core/persistence/storageKeys';
import { usePreference } from './usePreference';

const CATEGORIES = [
  { value: 'none', label: 'Никакие' },
  { value: 'verified', label: 'Проверенные' },
  { value: 'all', label: 'Все' },
] as const;

// Which skip moments the player offers; one character or less counts as "verified".
export function SkipCategory() {
  const [stored, setStored] = usePreference(PreferenceKey.skipsCategory);
  const current = stored.length <= 1 ? 'verified' : stored;
  const label = CATEGORIES.find((category) => category.value === current)?.label ?? '';
  return (
    <>
      <div className="value-block">Текущее значение: {label}</div>
      <div className="settings-button-row">
        {CATEGORIES.map((category) => (
          <button
            key={category.value}
            type="button"
            className={`settings-button${category.value === current ? ' active' : ''}`}
            aria-pressed={category.value === current}
            onClick={() => setStored(category.value)}
          >
            {category.label}
          </button>
        ))}
      </div>
    </>
  );
}
