import type { SignInMethod } from './signInMethod';

const CHOICES: { label: string; method: SignInMethod }[] = [
  { label: 'через браузер', method: 'browser' },
  { label: 'с помощью пароля', method: 'passwd' },
  { label: 'с Email', method: 'email' },
];

// The choice among the three ways to sign in; the first choice takes the focus when it opens.
export function MethodMenu({ onChoose }: { onChoose: (method: SignInMethod) => void }) {
  return (
    <div className="sign-in-menu" role="group" aria-label="Способы авторизации">
      {CHOICES.map(({ label, method }, index) => (
        <button key={method} type="button" autoFocus={index === 0} onClick={() => onChoose(method)}>
          {label}
        </button>
      ))}
    </div>
  );
}
