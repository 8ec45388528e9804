// The stand-in's seeded viewers that journeys sign in as, read from the seed the service starts
// from, and their tokens asked of the service directly.
import { readFileSync } from 'node:fs';

const { users } = JSON.parse(readFileSync(new URL('../../../service/seed/people.json', import.meta.url), 'utf8'));
const seeded = (username) => {
  const { password, email } = users.find((user) => user.username === username);
  return { username, password, email };
};

// The viewer most journeys use, and a second one with a password.
export const DEMO = seeded('demo');
export const SAKURA = seeded('sakura');

// A fresh grant ({ accessToken, refreshToken }) of the viewer, as a password sign-in gets it.
export async function grantOf(service, viewer = DEMO) {
  const login = await fetch(`${service.base}/api/app2/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: viewer.username, password: viewer.password }),
  });
  if (!login.ok) throw new Error(`signing ${viewer.username} in on the service: ${login.status}`);
  return login.json();
}

// Stores a position of the demo viewer in the service, as if they had stopped there on another
// device.
export async function saveProgress(service, { animeId, episode, time }) {
  const saved = await fetch(`${service.base}/api/episodes/saves/save`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${(await grantOf(service)).accessToken}` },
    body: JSON.stringify({ anime_id: animeId, number: episode, translation: 'AniLibria', time, duration: 40 }),
  });
  if (!saved.ok) throw new Error(`saving the position: ${saved.status}`);
}
