import type { SignInMethod } from './signInMethod';

const CHOICES: { label: string; method: SignInMethod }[] = [
  { label: 'через браузер', method: 'browser' },
  { label: 'с помощью пароля', method: 'passwd' },
  { label: 'с Email', method: 'email' },
];

// The choice among the three ways to sign in.
export function MethodMenu({ onChoose }: { onChoose: (method: SignInMethod) => void }) {
  return (
    <div className="sign-in-menu">
      {CHOICES.map(({ label, method }) => (
        <button key={method} type="button" onClick={() => onChoose(method)}>
          {label}
        </button>
      ))}
    </div>
  );
}
