import { config } from '../../core/config/config';

// The poster through the image proxy, which answers with permission to read its pixels: the
// proxy's base address followed by the poster's address without its scheme.
export const proxiedPoster = (poster: string) => config.imageProxy + poster.replace(/^https?:\/\//, '');
