// Mouse gestures through WebDriver actions at points of the viewport: moving, pressing and
// releasing the left button, as a viewer's hand does. The pressed button stays down between calls.

export const moveTo = ({ x, y }) => ({ type: 'pointerMove', duration: 0, origin: 'viewport', x, y });
export const press = { type: 'pointerDown', button: 0 };
export const release = { type: 'pointerUp', button: 0 };

export const mouse = (session, ...steps) =>
  session.command('POST', '/actions', {
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
  });

// Moves the pointer off the side navigation, which otherwise stays widened over the page. Two
// steps, so that the pointer moves even when the last action left it at the first spot.
export const movePointerAway = (session) => mouse(session, moveTo({ x: 800, y: 300 }), moveTo({ x: 900, y: 400 }));

// The whole-pixel point at `fraction` of the width of the first element the selector finds, at its
// vertical middle, and that fraction as the element itself measures it from the point.
export const pointAlong = (session, selector, fraction) =>
  session.execute(
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     const x = Math.round(box.left + box.width * arguments[1]);
     return { x, y: Math.round(box.top + box.height / 2), fraction: (x - box.left) / box.width };`,
    [selector, fraction],
  );

// Turns the mouse wheel over the point, e.g. to scroll a list under it.
export const scrollWheel = (session, { x, y }, deltaY) =>
  session.command('POST', '/actions', {
    actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', origin: 'viewport', x, y, deltaX: 0, deltaY, duration: 0 }] }],
  });
