import { selectCurrentQualities, selectCurrentQuality } from '../../core/state/selectors';
import { useAppSelector } from '../../core/state/store';
import { qualityLabel } from '../sources/qualities';
import type { VideoSource } from '../sources/videoSource';

// The gathered sources, highest quality first; `pick` gets the chosen one.
export function QualityList({ pick }: { pick: (source: VideoSource) => void }) {
  const sources = (useAppSelector(selectCurrentQualities) ?? []) as VideoSource[];
  const current = useAppSelector(selectCurrentQuality);
  return (
    <>
      {sources.map((source, index) => (
        <button
          key={`${source.src}-${index}`}
          className={
            current && source.src === current.src ? 'qua_button button active' : 'qua_button button'
          }
          onClick={() => pick(source)}
        >
          <span>{qualityLabel(source.quality)}</span>
          {source.tags.length > 0 && (
            <div className="tags">
              {source.tags.map((tag, tagIndex) => (
                <p key={tagIndex}>{tag}</p>
              ))}
            </div>
          )}
        </button>
      ))}
    </>
  );
}
