import { launchApp } from './app.mjs';
import { DEMO } from './viewers.mjs';

// Steps of the sign-in screen, as a viewer takes them.
export async function typeInto(session, placeholder, text) {
  const field = await session.waitForSelector(`input[placeholder="${placeholder}"]`);
  await session.clear(field);
  await session.type(field, text);
}

export async function clickButton(session, label) {
  const button = await session.waitFor(async () => {
    const found = await session.execute(
      `return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0] || b.getAttribute('aria-label') === arguments[0]) || null;`,
      [label],
    );
    return found && Object.values(found)[0];
  }, `button ${label}`);
  await session.click(button);
}

// The form has finished its delayed entrance and can be used.
export const formReady = (session) =>
  session.waitFor(
    () =>
      session.execute(
        `const form = document.querySelector('[data-testid="sign-in-form"].shown');
         return !!form && getComputedStyle(form).opacity === '1';`,
      ),
    'the sign-in form',
  );

// Fills the form with the viewer's name and password and sends it.
export async function signInWithPassword(session, { username, password } = DEMO) {
  await formReady(session);
  await typeInto(session, 'Имя пользователя', username);
  await typeInto(session, 'Пароль', password);
  await clickButton(session, 'Войти');
}

export const shellShown = (session) => session.waitForSelector('.side-navigation', 15000);

// Signs the viewer in with the password and waits for the signed-in shell.
export async function signInAs(session, viewer = DEMO) {
  await signInWithPassword(session, viewer);
  await shellShown(session);
}

// Launches the window against `service` and signs the demo viewer in with the password.
export async function launchSignedIn(service, options = {}) {
  const app = await launchApp({ config: service.config, ...options });
  try {
    await signInAs(app.session);
  } catch (error) {
    await app.close();
    throw error;
  }
  return app;
}

// What the page has fetched from the service so far.
export const requestedAddresses = (session, base) =>
  session.execute(
    `return performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.startsWith(arguments[0]));`,
    [base],
  );

// Opens the rail under the pointer and, once it has finished widening, uses one of the user
// block's controls.
export async function useUserControl(session, label) {
  await session.hover(await session.find('.side-navigation'));
  await session.waitFor(
    () =>
      session.execute(
        `const rail = document.querySelector('.side-navigation');
         const control = document.querySelector('[aria-label="' + arguments[0] + '"]');
         const controls = control && control.closest('.side-navigation-reveal');
         return !!controls && rail.getBoundingClientRect().width === 255 &&
           getComputedStyle(controls).opacity === '1' && getComputedStyle(controls).transform === 'matrix(1, 0, 0, 1, 0, 0)';`,
        [label],
      ),
    `the ${label} control`,
  );
  await session.click(await session.find(`[aria-label="${label}"]`));
}
