import { CurrentPage } from '../navigation/CurrentPage';

// The top of the user interface.
export function AppRoot() {
  return <CurrentPage />;
}
