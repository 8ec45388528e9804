// What the figures were measured on.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { cpus, loadavg, totalmem } from 'node:os';

export const loadAverage = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

export function describeMachine() {
  const release = readFileSync('/etc/os-release', 'utf8');
  return {
    when: new Date().toISOString().replace('T', ' ').slice(0, 19) + ' UTC',
    cpu: cpus()[0].model.trim(),
    cores: cpus().length,
    memory: `${(totalmem() / 2 ** 30).toFixed(1)} GiB`,
    os: /^PRETTY_NAME="?([^"\n]*)"?$/m.exec(release)?.[1] ?? 'Linux',
    webkit: execFileSync('pkg-config', ['--modversion', 'webkit2gtk-4.1'], {
      encoding: 'utf8',
    }).trim(),
    display: process.env.DISPLAY,
    loadBefore: loadAverage(),
  };
}
