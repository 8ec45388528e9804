import { Spinner } from '../ui/Spinner';

// The spinner of a page that is on its way: the page transition, and a screen whose code is
// still loading.
export function PageSpinner({ testId }: { testId?: string }) {
  return (
    <div className="page-transition" data-testid={testId}>
      <Spinner size={77} color="#aaa" />
    </div>
  );
}
