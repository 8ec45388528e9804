import type { VideoSource } from './videoSource';

const GRADE_NAMES: Record<number, string> = {
  240: 'Низкое',
  360: 'Низкое',
  480: 'Среднее',
  576: 'Хорошее',
  720: 'Хорошее',
  1080: 'Высокое',
  1440: 'Ультра',
  2160: 'Ультра-эпическое',
};

// The Russian grade of a quality; an unknown quality is named by its number.
export const qualityName = (quality: number): string => GRADE_NAMES[quality] ?? String(quality);

export const qualityLabel = (quality: number): string => `${quality}p`;

// Higher quality first.
export const compareQualities = (
  a: Pick<VideoSource, 'quality'>,
  b: Pick<VideoSource, 'quality'>,
) => b.quality - a.quality;

// Qualities made by upscaling on the service.
export const isUpscaled = (quality: number) =>
  quality === 576 || quality === 1440 || quality === 2160;

// The badge of the settings button for the current quality.
export function qualityBadge(quality: number | undefined): string | undefined {
  if (quality === 720 || quality === 1080) return 'HD';
  if (quality === 2160) return '4K';
  return undefined;
}
