// The first rule a new password breaks, as the text the page shows, or null when it passes.
export function passwordProblem(password: string, repeated: string): string | null {
  if (password !== repeated) return 'Введенные пароли не совпадают!';
  if ([...password].length < 8) return 'Пароль слишком ненадежный!';
  if (/\s/.test(password)) return 'Пароль содержит пробелы!';
  return null;
}
