// Keys pressed as a viewer does, through WebDriver key actions.
const KEYS = {
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Escape: '\uE00C',
  Tab: '\uE004',
  Enter: '\uE007',
};

// Presses and releases one key (a name of KEYS or a character).
export function pressKey(session, key) {
  const value = KEYS[key] ?? key;
  return session.command('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
  });
}
