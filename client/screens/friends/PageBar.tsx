// The page numbers of a list, 1 to `pages`; a click on number k chooses page index k − 1.
export function PageBar({ pages, current, onChoose }: { pages: number; current: number; onChoose: (index: number) => void }) {
  return (
    <nav className="friends-page-bar" aria-label="Страницы">
      {Array.from({ length: pages }, (_, index) => (
        <button
          key={index}
          type="button"
          className={`friends-page-button${index === current ? ' current' : ''}`}
          aria-current={index === current ? 'page' : undefined}
          onClick={() => onChoose(index)}
        >
          {index + 1}
        </button>
      ))}
    </nav>
  );
}
