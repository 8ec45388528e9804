import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { Timeline } from './Timeline';

fakeHostForEachTest();

// The pointer at the middle of a 600 px bar.
function hoverMiddle() {
  const bar = document.querySelector('.ui_timeline') as HTMLElement;
  vi.spyOn(bar, 'getBoundingClientRect').mockReturnValue({ left: 0, width: 600 } as DOMRect);
  fireEvent.mouseMove(screen.getByTestId('timeline'), { clientX: 300 });
}

describe('the time under the pointer', () => {
  it.each([
    ['the video’s own length', 60, true, '00:30'],
    ['the placeholder before any length is known (or after a failure)', 3599, false, null],
  ])('over %s', (_, duration, durationKnown, bubble) => {
    renderWithProviders(
      <Timeline
        position={0}
        duration={duration}
        durationKnown={durationKnown}
        bufferedUntil={0}
        seekTo={() => undefined}
      />,
    );
    hoverMiddle();
    expect(document.querySelector('.ui_timeline_cursor')).not.toBeNull();
    expect(document.querySelector('.cursor_time')?.textContent ?? null).toBe(bubble);
  });
});
