import { useId } from 'react';

interface SignInFieldProps {
  label: string;
  type: 'text' | 'password' | 'email';
  value: string;
  onChange: (value: string) => void;
}

// A labelled pill-shaped input of the sign-in form; the label doubles as the placeholder.
export function SignInField({ label, type, value, onChange }: SignInFieldProps) {
  const id = useId();
  return (
    <div className="sign-in-field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        type={type}
        placeholder={label}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
