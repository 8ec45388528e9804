import { useState } from 'react';

import { ApiClient } from '../../core/api/apiClient';
import { passwordProblem } from './passwordProblem';

// Two password fields and a button that sends the new password once it passes the rules.
export function PasswordChange() {
  const [password, setPassword] = useState('');
  const [repeated, setRepeated] = useState('');
  const [result, setResult] = useState('');

  const change = async () => {
    const problem = passwordProblem(password, repeated);
    if (problem) {
      setResult(problem);
      return;
    }
    try {
      await ApiClient.post('app2/users/update/password', { password });
      setResult('Пароль успешно изменен!');
      setPassword('');
      setRepeated('');
    } catch (error) {
      console.error('Не удалось сменить пароль:', error);
      setResult('Ошибка смены пароля.');
    }
  };

  // Enter in either field does what the button does; the rules above decide what is sent.
  return (
    <form
      className="settings-password-form"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void change();
      }}
    >
      <input
        className="settings-value-input settings-password-input search_input"
        type="password"
        placeholder="Введите новый пароль"
        aria-label="Новый пароль"
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      <input
        className="settings-value-input settings-password-input search_input"
        type="password"
        placeholder="Введите новый пароль еще раз"
        aria-label="Новый пароль еще раз"
        value={repeated}
        onChange={(event) => setRepeated(event.target.value)}
      />
      <button type="submit" className="settings-button">
        Сменить
      </button>
      {result && <div className="settings-result">{result}</div>}
    </form>
  );
}
