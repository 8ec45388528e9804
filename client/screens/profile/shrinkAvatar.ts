// Avatars are stored as squares of this many pixels.
export const AVATAR_SIDE = 250;

async function decodePicture(file: Blob): Promise<{ picture: HTMLImageElement; release: () => void }> {
  const address = URL.createObjectURL(file);
  const picture = new Image();
  picture.src = address;
  try {
    await picture.decode();
  } catch (error) {
    URL.revokeObjectURL(address);
    throw error;
  }
  return { picture, release: () => URL.revokeObjectURL(address) };
}

// Draws the picture onto a 250 × 250 square, stretched to fill it (its proportions are not
// kept), and gives the square as a PNG picture. Fails when the file cannot be decoded.
export async function shrinkAvatar(file: Blob): Promise<Blob> {
  const { picture, release } = await decodePicture(file);
  try {
    const canvas = document.createElement('canvas');
    canvas.width = AVATAR_SIDE;
    canvas.height = AVATAR_SIDE;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2D drawing context');
    context.drawImage(picture, 0, 0, AVATAR_SIDE, AVATAR_SIDE);
    return await new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((png) => (png ? resolve(png) : reject(new Error('the PNG export failed'))), 'image/png'),
    );
  } finally {
    release();
  }
}
