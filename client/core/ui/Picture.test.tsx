import { act, fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { connection } from '../connection/connection';
import { Picture } from './Picture';

describe('a picture', () => {
  it('shows its placeholder while loading and after a failure, and loads again when the connection returns', () => {
    const loaded = vi.fn();
    const { container } = render(<Picture className="avatar" src="http://media/user/demo/60" onPictureLoad={loaded} />);
    const image = container.querySelector('img')!;
    expect(image.dataset.picture).toBe('loading');
    expect(image.getAttribute('alt')).toBe('');

    fireEvent.error(image);
    expect(image.dataset.picture).toBe('failed');
    expect(image.getAttribute('src')).toMatch(/^data:image\/gif/);
    // The placeholder's own load is not the picture's.
    fireEvent.load(image);
    expect(loaded).not.toHaveBeenCalled();

    act(() => {
      connection.reportNoAnswer();
      connection.reportAnswer();
    });
    expect(image.getAttribute('src')).toBe('http://media/user/demo/60');
    expect(image.dataset.picture).toBe('loading');
    fireEvent.load(image);
    expect(image.dataset.picture).toBe('shown');
    expect(loaded).toHaveBeenCalledWith(image);
  });

  it('without an address shows only the placeholder', () => {
    const { container } = render(<Picture src={undefined} />);
    expect(container.querySelector('img')?.dataset.picture).toBe('failed');
  });
});
