// Moving between pages and reading them, as a viewer does: the rail's page buttons, texts of
// the elements a selector finds, clicks on the element that shows a text.

// Opens the rail under the pointer and clicks its page button with the label.
export async function openFromRail(session, label) {
  await session.hover(await session.find('.side-navigation'));
  // Found by its text content: the folded rail's labels are hidden, and the pointer may already
  // stand on the rail (after its exit control), where a hover does not unfold it again.
  const button = await session.waitFor(
    () =>
      session.execute(
        `return [...document.querySelectorAll('.side-navigation-button')].find((b) => b.textContent.includes(arguments[0])) || null;`,
        [label],
      ),
    `the ${label} button`,
  );
  await session.click(Object.values(button)[0]);
  await leaveRail(session);
}

// Moves the pointer onto the page and waits for the rail to fold back, uncovering the page.
export async function leaveRail(session) {
  await session.hover(await session.find('.page-frame'));
  await session.waitFor(
    () => session.execute(`return document.querySelector('.side-navigation').getBoundingClientRect().width === 50;`),
    'the folded rail',
  );
}

// The trimmed texts of every element the selector finds, in document order.
export const textsOf = (session, selector) =>
  session.execute(
    `return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim());`,
    [selector],
  );

// Waits until the texts of the selector's elements equal `expected` (compared as JSON).
export async function waitForTexts(session, selector, expected, timeout = 15000) {
  const want = JSON.stringify(expected);
  let last;
  try {
    await session.waitFor(async () => JSON.stringify((last = await textsOf(session, selector))) === want, selector, timeout);
  } catch {
    throw new Error(`${selector}: wanted ${want}, last saw ${JSON.stringify(last)}`);
  }
}

// The first element found by the selector whose trimmed text is `text` (or contains it when a
// regular expression is given).
export function findByText(session, selector, text, timeout = 15000) {
  return session.waitFor(
    async () => {
      for (const element of await session.findAll(selector)) {
        const shown = (await session.text(element)).trim();
        if (text instanceof RegExp ? text.test(shown) : shown === text) return element;
      }
      return null;
    },
    `${selector} showing ${text}`,
    timeout,
  );
}

// Opens the viewer's own profile from the user block at the foot of the widened rail.
export async function openOwnProfile(session) {
  await session.hover(await session.find('.side-navigation'));
  await session.waitFor(
    () => session.execute(`return document.querySelector('.side-navigation').getBoundingClientRect().width === 255;`),
    'the widened rail',
  );
  await session.click(await session.find('.user-block'));
  await leaveRail(session);
}
