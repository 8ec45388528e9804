import { useEffect, useState } from 'react';

import { highlightParts } from './highlightParts';

// `text` with each occurrence of `query` marked with `className`. When it first appears and
// whenever the query changes, the class leaves the marks for 10 ms so that their entrance
// animation runs again.
export function HighlightedText({
  text,
  query,
  className,
}: {
  text: string;
  query: string;
  className: string;
}) {
  const [marking, setMarking] = useState(false);

  useEffect(() => {
    setMarking(false);
    const timer = setTimeout(() => setMarking(true), 10);
    return () => clearTimeout(timer);
  }, [query]);

  if (query.trim() === '') return text;
  return (
    <span className="queried">
      {highlightParts(text, query).map((part, index) =>
        part.marked ? (
          <span key={index} className={marking ? className : undefined} data-queried="">
            {part.text}
          </span>
        ) : (
          part.text
        ),
      )}
    </span>
  );
}
