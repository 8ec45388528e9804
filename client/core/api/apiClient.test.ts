import { describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { installRecordingFetch } from '../../testing/recordingFetch';
import { ApiClient } from './apiClient';
import { ApiError } from './apiError';
import { apiPath } from './apiPath';

fakeHostForEachTest();

describe('ApiClient', () => {
  it('puts relative paths under the API host and leaves absolute addresses alone', async () => {
    const requests = installRecordingFetch();
    await ApiClient.get('users/me');
    await ApiClient.get('http://127.0.0.1:8790/vs/list?id=1');
    expect(requests.map((r) => r.url)).toEqual([
      'http://127.0.0.1:8790/api/users/me',
      'http://127.0.0.1:8790/vs/list?id=1',
    ]);
  });

  it('sends a structured body as JSON and a form as given with the caller\'s headers', async () => {
    const requests = installRecordingFetch();
    await ApiClient.post('app2/auth/login', { username: 'demo', password: 'p' });
    const form = new FormData();
    form.append('file', new Blob(['x']), 'a.png');
    await ApiClient.post('media/a/upload/avatar', form, { 'X-Upload': 'avatar' });

    expect(requests[0]).toMatchObject({ method: 'POST', headers: { 'content-type': 'application/json' } });
    expect(JSON.parse(String(requests[0].body))).toEqual({ username: 'demo', password: 'p' });
    expect(requests[1].body).toBe(form);
    expect(requests[1].headers).toEqual({ 'x-upload': 'avatar' });
  });

  it.each([
    ['a JSON body as parsed', { status: 200, body: { id: 'u-1' } }, { id: 'u-1' }],
    ['a text body as text', { status: 200, body: 'plain words' }, 'plain words'],
  ])('answers %s', async (_, answer, expected) => {
    installRecordingFetch(() => answer);
    await expect(ApiClient.get('x')).resolves.toEqual(expected);
  });

  it('fails with the status and body of an answer outside 200–299', async () => {
    installRecordingFetch(() => ({ status: 403, body: { message: 'forbidden' } }));
    const failure = await ApiClient.get('users/me').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).response).toEqual({ status: 403, body: { message: 'forbidden' } });
  });

  it('fails without an answer when the service cannot be reached', async () => {
    installRecordingFetch(() => 'no answer');
    const failure = await ApiClient.get('users/me').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).response).toBeUndefined();
  });
});

describe('apiPath', () => {
  it.each([
    [apiPath`anime/search?keyword=${'a&b=c/d#e?f'}&limit=10&page=0`, 'anime/search?keyword=a%26b%3Dc%2Fd%23e%3Ff&limit=10&page=0'],
    [apiPath`app2/users/search/${'x/../y'}`, 'app2/users/search/x%2F..%2Fy'],
    [apiPath`users/info/${'Юки Сан'}`, 'users/info/%D0%AE%D0%BA%D0%B8%20%D0%A1%D0%B0%D0%BD'],
    [apiPath`events/presense?users=${['a,b', 'c']}`, 'events/presense?users=a%2Cb,c'],
    [apiPath`skips/find/${12}/${3}`, 'skips/find/12/3'],
  ])('%s', (built, expected) => {
    expect(built).toBe(expected);
  });

  it('keeps a typed search text as one query value', () => {
    const url = new URL('http://h/' + apiPath`anime/search?keyword=${'Re:Zero & co #2 ?'}&limit=10`);
    expect([...url.searchParams.keys()]).toEqual(['keyword', 'limit']);
    expect(url.searchParams.get('keyword')).toBe('Re:Zero & co #2 ?');
  });
});
