import { useEffect, useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { apiPath } from '../../core/api/apiPath';
import { numberOf, recordOf, textOf } from '../../core/records/emptyValues';
import { selectCurrentTitleId } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';

// Which voice-over of which episode has a 1080 or 2160 source.
export interface QualityMark {
  anime_id: number;
  episode: number;
  translation: string;
  quality: number;
}

const readMark = (raw: unknown): QualityMark => {
  const mark = recordOf(raw);
  return {
    anime_id: numberOf(mark.anime_id),
    episode: numberOf(mark.episode),
    translation: textOf(mark.translation),
    quality: numberOf(mark.quality),
  };
};

// The title's quality marks, asked each time a list appears and when the title changes. A failed
// request leaves the list without marks.
export function useQualityMarks(): QualityMark[] {
  const titleId = useAppSelector(selectCurrentTitleId);
  const [marks, setMarks] = useState<QualityMark[]>([]);
  useEffect(() => {
    if (titleId === undefined) return;
    let current = true;
    ApiClient.get<unknown>(apiPath`kodik/kivora/list/${titleId}`).then(
      (answer) => current && setMarks(Array.isArray(answer) ? answer.map(readMark) : []),
      (error: unknown) => console.error('Не удалось загрузить отметки качества:', error),
    );
    return () => {
      current = false;
    };
  }, [titleId]);
  return marks;
}

export type MarkTag = { text: '4K' | '1080p'; color: string };
const TAG_4K: MarkTag = { text: '4K', color: '#e80031' };
const TAG_1080: MarkTag = { text: '1080p', color: '#05ad61' };

// The tags for the marks that pass the filter.
export function markTags(marks: QualityMark[], matches: (mark: QualityMark) => boolean): MarkTag[] {
  const own = marks.filter(matches);
  const tags: MarkTag[] = [];
  if (own.some((mark) => mark.quality === 2160)) tags.push(TAG_4K);
  if (own.some((mark) => mark.quality === 1080)) tags.push(TAG_1080);
  return tags;
}
