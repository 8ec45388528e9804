// The user's level on a card, over a large faint "Уровень".
export function LevelCard({ level }: { level: number }) {
  return (
    <div className="profile-card">
      <div className="profile-card-backdrop" aria-hidden="true">
        Уровень
      </div>
      <div className="profile-card-row" />
      <div className="profile-card-row">
        <span className="profile-card-label">Уровень</span>
        <span className="profile-card-value">{level}</span>
      </div>
    </div>
  );
}
