import { waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { quietConsole } from '../../testing/quietConsole';
import { installRecordingFetch, type FakeAnswer } from '../../testing/recordingFetch';
import type { UploadType } from './profileRequests';
import { uploadUserImage } from './uploadUserImage';

fakeHostForEachTest();
quietConsole();

const choiceOf = (...files: File[]) => ({ target: { files: files as unknown as FileList } });
const PNG = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3])], 'wide.png', { type: 'image/png' });
const GIF = new File(['GIF89a-moving'], 'cat.gif', { type: 'image/gif' });
const JPEG = new File([new Uint8Array([0xff, 0xd8, 0xff, 9])], 'sea.jpg', { type: 'image/jpeg' });

// The picture canvas the shrink draws on: records its size and what is drawn; exports the
// bytes "square" in the asked type.
function recordCanvas() {
  const drawn: { width: number; height: number; args: unknown[] }[] = [];
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    const { width, height } = this;
    return { drawImage: (...args: unknown[]) => drawn.push({ width, height, args }) } as never;
  });
  vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((done, type) =>
    setTimeout(() => done(new Blob(['square'], { type })), 0),
  );
  return drawn;
}

async function upload(file: File | undefined, type: UploadType, answer: FakeAnswer = { status: 200, body: {} }) {
  const requests = installRecordingFetch(() => answer);
  const previews: string[] = [];
  const messages: string[] = [];
  await uploadUserImage(file ? choiceOf(file) : choiceOf(), type, (p) => previews.push(p), (m) => messages.push(m));
  const sent = requests.map((r) => {
    const part = (r.body as FormData).get('upload') as File;
    return { method: r.method, path: new URL(r.url).pathname, part };
  });
  return { sent, previews, messages };
}

const textOf = (blob: Blob) => new Response(blob).text();

describe('uploadUserImage', () => {
  it('sends a non-GIF avatar as a 250 × 250 PNG, stretched to fill the square', async () => {
    const drawn = recordCanvas();
    const { sent, previews, messages } = await upload(PNG, 'avatar');

    expect(drawn).toHaveLength(1);
    expect(drawn[0].width).toBe(250);
    expect(drawn[0].height).toBe(250);
    expect(drawn[0].args[0]).toBeInstanceOf(HTMLImageElement);
    expect(drawn[0].args.slice(1)).toEqual([0, 0, 250, 250]);

    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ method: 'POST', path: '/api/media/a/upload/avatar' });
    expect(sent[0].part.type).toBe('image/png');
    expect(await textOf(sent[0].part)).toBe('square');
    expect(previews).toHaveLength(1);
    expect(previews[0]).toMatch(/^data:image\/png;base64,/);
    expect(messages).toEqual(['Аватар будет обновлен в скором времени']);
  });

  it.each([
    ['a GIF avatar', GIF, 'avatar', 'Аватар будет обновлен в скором времени'],
    ['a banner', JPEG, 'banner', 'Баннер будет обновлен в скором времени'],
    ['a PNG banner', PNG, 'banner', 'Баннер будет обновлен в скором времени'],
  ] as const)('sends %s as chosen', async (_, file, type, message) => {
    const drawn = recordCanvas();
    const { sent, messages } = await upload(file, type);
    expect(drawn).toEqual([]);
    expect(sent.map((s) => s.path)).toEqual([`/api/media/a/upload/${type}`]);
    expect(sent[0].part.name).toBe(file.name);
    expect(await textOf(sent[0].part)).toBe(await textOf(file));
    expect(messages).toEqual([message]);
  });

  it('tells of a failed upload and shows no preview', async () => {
    recordCanvas();
    const { sent, previews, messages } = await upload(JPEG, 'banner', { status: 500 });
    expect(sent).toHaveLength(1);
    expect(previews).toEqual([]);
    expect(messages).toEqual(['Произошла ошибка']);
  });

  it('uploads nothing and says nothing for an avatar that cannot be decoded, or no file', async () => {
    recordCanvas();
    vi.spyOn(HTMLImageElement.prototype, 'decode').mockRejectedValue(new DOMException('bad picture', 'EncodingError'));
    for (const file of [PNG, undefined]) {
      const { sent, previews, messages } = await upload(file, 'avatar');
      expect(sent).toEqual([]);
      expect(previews).toEqual([]);
      expect(messages).toEqual([]);
    }
    await waitFor(() => expect(console.error).toHaveBeenCalledTimes(1));
  });
});
