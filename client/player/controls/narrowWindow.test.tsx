/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { fakeHostForEachTest } from '../../testing/fakeHostForEachTest';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { initialView } from '../playback/PlaybackController';
import { PlayerControls } from './PlayerControls';

fakeHostForEachTest();

// The host window cannot be made narrower than 1024 px, so the narrow-window rules of the
// controls' style sheet are checked here, against the controls as they are drawn.
const styleSheet = readFileSync(
  join(dirname(fileURLToPath(import.meta.url)), 'controls.css'),
  'utf8',
);

function drawAtWidth(width: number) {
  (window as unknown as { happyDOM: { setViewport: (size: object) => void } }).happyDOM.setViewport(
    {
      width,
      height: 650,
    },
  );
  const style = document.createElement('style');
  style.textContent = styleSheet;
  document.head.append(style);
  const action = () => undefined;
  renderWithProviders(
    <PlayerControls
      view={{ ...initialView(), position: 10, duration: 40 }}
      actions={{
        seekTo: action,
        togglePlayPause: action,
        setVolume: action,
        toggleFullscreen: action,
        togglePictureInPicture: action,
      }}
      menu=""
      setMenu={action}
      opacity="1"
    />,
  );
}

describe('the controls in a narrow window', () => {
  afterEach(() => document.head.querySelectorAll('style').forEach((style) => style.remove()));

  it.each([
    [350, true, true],
    [351, false, true],
    [463, false, true],
    [464, false, false],
    [1024, false, false],
  ])(
    '%i px wide: bottom row hidden %s, time label at the top %s',
    (width, rowHidden, timeOnTop) => {
      drawAtWidth(width);
      const bottomRow = ['Сезоны и серии', 'Озвучки', /серия|последняя/, /\(сек\)/].map((text) =>
        screen.getByText(text).closest('button')!,
      );
      expect(bottomRow.map((button) => getComputedStyle(button).display === 'none')).toEqual(
        Array(4).fill(rowHidden),
      );
      const time = getComputedStyle(document.querySelector('.footer_ui_center')!);
      expect(time.position === 'absolute' && time.top === '36px').toBe(timeOnTop);
    },
  );
});
