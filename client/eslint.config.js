import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

// The import direction of the client: app -> screens, player -> core. Core never reaches up,
// a screen never reaches into another screen (only screens/shared), only core/host talks to the
// host object, and only tests use the test doubles.
const upward = (...layers) =>
  layers.map((layer) => ({
    group: [`**/${layer}/**`, `**/${layer}`],
    message: `${layer} is not imported from here`,
  }));

const screenFolders = ['home', 'title', 'search', 'friends', 'profile', 'library', 'settings'];
const otherScreens = (own) =>
  screenFolders
    .filter((screen) => screen !== own)
    .map((screen) => ({
      group: [`../${screen}/**`, `../${screen}`, `**/screens/${screen}/**`],
      message: 'a screen imports only core and screens/shared, never another screen',
    }));

// Test doubles and helpers are for tests only: the product never imports them.
const TEST_FILES = ['**/*.test.{ts,tsx}', 'testing/**'];
const testingOnly = {
  group: ['**/testing/**', '**/testing'],
  message: 'test doubles are imported by tests only',
};

// A folder's import walls: for its product files, and for its tests, which may also use the doubles.
const importRules = (files, patterns) => [
  {
    files,
    ignores: TEST_FILES,
    rules: { 'no-restricted-imports': ['error', { patterns: [...patterns, testingOnly] }] },
  },
  ...(patterns.length === 0
    ? []
    : [
        {
          files: files.map((folder) => [folder, '**/*.test.{ts,tsx}']),
          rules: { 'no-restricted-imports': ['error', { patterns }] },
        },
      ]),
];

const hostObject = {
  selector: "MemberExpression[property.name='kivoraHost']",
  message: 'only core/host touches window.kivoraHost',
};

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  ...tseslint.configs.recommended,
  {
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
      'no-restricted-syntax': ['error', hostObject],
    },
  },
  ...importRules(['app/**'], []),
  ...importRules(['core/**'], upward('app', 'screens', 'player')),
  ...importRules(
    ['player/**', 'screens/shared/**'],
    [
      ...upward('app'),
      { group: ['**/screens/**'], message: 'the player and shared pieces import only core' },
    ],
  ),
  ...screenFolders.flatMap((screen) =>
    importRules([`screens/${screen}/**`], [...upward('app', 'player'), ...otherScreens(screen)]),
  ),
  {
    files: ['core/host/**', ...TEST_FILES],
    rules: { 'no-restricted-syntax': 'off' },
  },
);
