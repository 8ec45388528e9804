// Reaches the page's application store through React's root (test-only: the product has no
// hook for it) to dispatch actions as a screen of the client would.
export function dispatchActions(session, actions) {
  return session.execute(
    `const root = document.getElementById('root');
     const key = Object.keys(root).find((name) => name.startsWith('__reactContainer$'));
     const queue = [root[key]];
     let store;
     while (queue.length && !store) {
       const fiber = queue.shift();
       if (!fiber) continue;
       if (fiber.memoizedProps && fiber.memoizedProps.store && fiber.memoizedProps.store.dispatch) store = fiber.memoizedProps.store;
       queue.push(fiber.child, fiber.sibling);
     }
     for (const action of arguments[0]) store.dispatch(action);`,
    [actions],
  );
}
