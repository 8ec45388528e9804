const NO_COLOUR = '#000000';

// The size an image is sampled at: its longer side brought to 100 px, unless that would enlarge
// it or make a side shorter than 10 px, in which case its natural size.
export function samplingSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= 100) return { width, height };
  const scaled = { width: Math.round((width * 100) / longer), height: Math.round((height * 100) / longer) };
  return Math.min(scaled.width, scaled.height) < 10 ? { width, height } : scaled;
}

const hex = (channel: number) => Math.round(channel).toString(16).padStart(2, '0');

// The average colour of RGBA pixels as "#rrggbb": per channel the square root of the
// alpha-weighted mean of the squared values. Fully transparent pixels count for nothing; an image
// with no visible pixel gives black.
export function averageColour(pixels: ArrayLike<number>): string {
  let weight = 0;
  const sums = [0, 0, 0];
  for (let i = 0; i + 3 < pixels.length; i += 4) {
    const alpha = pixels[i + 3];
    weight += alpha;
    for (let c = 0; c < 3; c++) sums[c] += alpha * pixels[i + c] * pixels[i + c];
  }
  if (weight === 0) return NO_COLOUR;
  return `#${sums.map((sum) => hex(Math.sqrt(sum / weight))).join('')}`;
}

// The average colour of a loaded image, drawn at its sampling size; black when its pixels cannot
// be read (an image from another origin without permission, a broken image, no canvas).
export function imageAverageColour(image: HTMLImageElement): string {
  try {
    const { width, height } = samplingSize(image.naturalWidth, image.naturalHeight);
    if (!width || !height) return NO_COLOUR;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) return NO_COLOUR;
    context.drawImage(image, 0, 0, width, height);
    return averageColour(context.getImageData(0, 0, width, height).data);
  } catch {
    return NO_COLOUR;
  }
}
