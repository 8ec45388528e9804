import './SignInScreen.css';

import { type FormEvent, useEffect, useRef, useState } from 'react';

import { osType } from '../../core/host/bridge';
import { useSessionRefusal } from '../../core/session/useSessionRefusal';
import { Spinner } from '../../core/ui/Spinner';
import { useEscapeKey } from '../../core/ui/useEscapeKey';
import { Logo } from '../../core/ui/Logo';
import { MethodMenu } from './MethodMenu';
import { SignInField } from './SignInField';
import { FORM_ENTRANCE_DELAY_MS, initialSignInMethod, type SignInMethod } from './signInMethod';
import {
  openBrowserSignIn,
  requestEmailCode,
  signInWithEmailCode,
  signInWithPassword,
  storeSignInGrant,
} from './signInRequests';

const ERROR_TEXT = 'Ошибка авторизации. Проверьте данные';

// Shown instead of the shell while no user is known. The two fields are shared by the password
// and e-mail methods: user name or e-mail, password or code. Buttons never lock while busy.
export function SignInScreen({ getUserInfo }: { getUserInfo: () => void }) {
  const [method, setMethod] = useState<SignInMethod>(() => initialSignInMethod(osType()));
  const [first, setFirst] = useState('');
  const [second, setSecond] = useState('');
  const [codeSent, setCodeSent] = useState(false);
  const [error, setError] = useState(false);
  const [busy, setBusy] = useState(false);
  const [formShown, setFormShown] = useState(false);
  const { refusedAtStart } = useSessionRefusal();
  // the method the menu was opened from: Escape goes back to it, with the focus on the link
  const [menuOpener, setMenuOpener] = useState<SignInMethod>(method);
  const otherMethodsLink = useRef<HTMLButtonElement>(null);
  const refocusLink = useRef(false);

  const openMenu = () => {
    setMenuOpener(method);
    setMethod('menu');
  };
  useEscapeKey(method === 'menu', () => {
    refocusLink.current = true;
    setMethod(menuOpener);
  });
  useEffect(() => {
    if (!refocusLink.current || method === 'menu') return;
    refocusLink.current = false;
    otherMethodsLink.current?.focus();
  }, [method]);

  useEffect(() => {
    const timer = setTimeout(() => setFormShown(true), FORM_ENTRANCE_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const finish = async (answer: unknown) => {
    if (await storeSignInGrant(answer)) getUserInfo();
  };

  const submitPassword = async () => {
    setBusy(true);
    let answer: unknown;
    try {
      answer = await signInWithPassword(first, second);
    } catch {
      setBusy(false);
      setError(true);
      setFirst('');
      setSecond('');
      return;
    }
    setBusy(false);
    await finish(answer);
  };

  const sendCode = async () => {
    setBusy(true);
    if (!first.includes('@')) {
      setError(true);
      setBusy(false);
      return;
    }
    try {
      await requestEmailCode(first);
      setCodeSent(true);
      setError(false);
      setSecond('');
    } catch {
      setError(true);
      setFirst('');
      setSecond('');
    }
    setBusy(false);
  };

  const submitCode = async () => {
    setBusy(true);
    let answer: unknown;
    try {
      answer = await signInWithEmailCode(second);
    } catch {
      setError(true);
      setBusy(false);
      return;
    }
    setBusy(false);
    await finish(answer);
  };

  // Enter in a field submits its form: the same action as the form's button. The forms check
  // nothing themselves (noValidate): the actions decide what is sent.
  const onSubmit = (action: () => Promise<void>) => (event: FormEvent) => {
    event.preventDefault();
    void action();
  };

  return (
    <div className="sign-in">
      <Logo />
      {refusedAtStart && <p className="sign-in-session-ended">Сессия истекла — войдите снова</p>}
      <div className={`sign-in-form${formShown ? ' shown' : ''}`} data-testid="sign-in-form">
        <h1 className="sign-in-heading">Смотри 100+ аниме в 4К качестве вместе с друзьями</h1>
        {busy && <Spinner />}

        {method === 'browser' && (
          <>
            <button
              type="button"
              className="sign-in-browser"
              onClick={() => void openBrowserSignIn()}
            >
              Авторизоваться через браузер
            </button>
            <p className="sign-in-note">
              Вы будете перенаправленны на сайт. Авторизируйтесь на сайте, а после вернитесь в
              приложение.
            </p>
          </>
        )}

        {method === 'passwd' && (
          <form className="sign-in-fields" noValidate onSubmit={onSubmit(submitPassword)}>
            {error && <p className="sign-in-error">{ERROR_TEXT}</p>}
            <SignInField label="Имя пользователя" type="text" value={first} onChange={setFirst} />
            <SignInField label="Пароль" type="password" value={second} onChange={setSecond} />
            <button type="submit" className="sign-in-confirm">
              Войти
            </button>
          </form>
        )}

        {method === 'email' && (
          <form
            className="sign-in-fields"
            noValidate
            onSubmit={onSubmit(codeSent ? submitCode : sendCode)}
          >
            {error && <p className="sign-in-error">{ERROR_TEXT}</p>}
            <SignInField label="Email" type="email" value={first} onChange={setFirst} />
            {codeSent && (
              <SignInField
                label="Код с почты"
                type="password"
                value={second}
                onChange={setSecond}
              />
            )}
            <button type="submit" className="sign-in-confirm">
              Продолжить
            </button>
          </form>
        )}

        {method === 'menu' ? (
          <MethodMenu onChoose={setMethod} />
        ) : (
          <button
            type="button"
            className="sign-in-other-methods"
            ref={otherMethodsLink}
            onClick={openMenu}
          >
            Вы также можете использовать другие методы авторизации
          </button>
        )}
      </div>
    </div>
  );
}
