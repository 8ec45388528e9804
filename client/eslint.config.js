import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

// The import direction of the client: app -> screens, player -> core. Core never reaches up,
// a screen never reaches into another screen (only screens/shared), and only core/host talks
// to the host object.
const upward = (...layers) =>
  layers.map((layer) => ({ group: [`**/${layer}/**`, `**/${layer}`], message: `${layer} is not imported from here` }));

const screenFolders = ['home', 'title', 'search', 'friends', 'profile', 'library', 'settings'];
const otherScreens = (own) =>
  screenFolders
    .filter((screen) => screen !== own)
    .map((screen) => ({
      group: [`../${screen}/**`, `../${screen}`, `**/screens/${screen}/**`],
      message: 'a screen imports only core and screens/shared, never another screen',
    }));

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
  {
    files: ['core/**'],
    rules: {
      'no-restricted-imports': ['error', { patterns: upward('app', 'screens', 'player') }],
    },
  },
  {
    files: ['player/**', 'screens/shared/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            ...upward('app'),
            { group: ['**/screens/**'], message: 'the player and shared pieces import only core' },
          ],
        },
      ],
    },
  },
  ...screenFolders.map((screen) => ({
    files: [`screens/${screen}/**`],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            ...upward('app', 'player'),
            ...otherScreens(screen),
          ],
        },
      ],
    },
  })),
  {
    files: ['core/host/**', 'core/testing/**', '**/*.test.{ts,tsx}'],
    rules: { 'no-restricted-syntax': 'off' },
  },
);
