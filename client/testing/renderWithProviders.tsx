import { render, type RenderOptions } from '@testing-library/react';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';

import { initialCommonFields, type CommonFields } from '../core/state/commonSlice';
import { createAppStore } from '../core/state/store';

// Renders a component inside a fresh store whose fields start from the given values.
export function renderWithProviders(
  ui: ReactElement,
  fields: Partial<CommonFields> = {},
  options: RenderOptions = {},
) {
  const store = createAppStore({ common: { common: { ...initialCommonFields, ...fields } } });
  return { store, ...render(<Provider store={store}>{ui}</Provider>, options) };
}
