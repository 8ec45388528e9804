import { shrinkAvatar } from './shrinkAvatar';
import { uploadPicture, type UploadType } from './profileRequests';

// The file choice of a picture control, as much of it as the upload reads.
export interface PictureChoice {
  target: { files: FileList | null };
}

const readAsDataAddress = (picture: Blob) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(picture);
  });

const UPLOADED = { avatar: 'Аватар', banner: 'Баннер' } as const;

// Uploads the first chosen file as the viewer's avatar or banner. An avatar that is not a GIF
// goes up as a 250 × 250 PNG (one that cannot be decoded is not uploaded at all); a GIF and a
// banner go up as chosen. On success the uploaded picture goes to `onPreview` as a data
// address and a notice to `onMessage`; on failure only the error message. Tells whether the
// service took the picture.
export async function uploadUserImage(
  choice: PictureChoice,
  type: UploadType,
  onPreview: (dataAddress: string) => void,
  onMessage: (text: string) => void,
): Promise<boolean> {
  const file = choice.target.files?.[0];
  if (!file) return false;

  let picture: Blob = file;
  let name = file.name;
  if (type === 'avatar' && file.type !== 'image/gif') {
    try {
      picture = await shrinkAvatar(file);
    } catch (error) {
      console.error('Не удалось прочитать картинку:', error);
      return false;
    }
    name = 'avatar.png';
  }

  const form = new FormData();
  form.append('upload', picture, name);
  try {
    await uploadPicture(type, form);
  } catch (error) {
    console.error('Не удалось загрузить картинку:', error);
    onMessage('Произошла ошибка');
    return false;
  }
  try {
    onPreview(await readAsDataAddress(picture));
  } catch (error) {
    console.error('Не удалось показать загруженную картинку:', error);
  }
  onMessage(`${UPLOADED[type]} будет обновлен в скором времени`);
  return true;
}
