import type { MarkTag } from './useQualityMarks';

export function MarkTags({ tags, className }: { tags: MarkTag[]; className: string }) {
  return (
    <div className={className}>
      {tags.map((tag) => (
        <span key={tag.text} className="episode_button_info_tag" style={{ background: tag.color }}>
          {tag.text}
        </span>
      ))}
    </div>
  );
}
