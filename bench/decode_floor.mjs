// The decode floor of a stream: the processor time ffmpeg takes to decode a span of it on one
// thread (video and audio, as the players decode both) with nothing converted, scaled or drawn.
// ffmpeg reads the playlist from the same service as the players.
import { spawn } from 'node:child_process';

// ffmpeg's own count of its processor time (every thread of it) and of the frames it decoded.
function parseFloorOutput(stderr) {
  const bench = /bench: utime=([\d.]+)s stime=([\d.]+)s rtime=([\d.]+)s/.exec(stderr);
  const frames = [...stderr.matchAll(/frame=\s*(\d+)/g)].at(-1);
  if (!bench || !frames) return null;
  return {
    seconds: Number(bench[1]) + Number(bench[2]),
    wallSeconds: Number(bench[3]),
    frames: Number(frames[1]),
  };
}

export function decodeFloor(stream, spanSeconds) {
  const args = ['-hide_banner', '-nostdin', '-benchmark', '-threads', '1', '-i', stream];
  args.push('-t', String(spanSeconds), '-f', 'null', '-');
  return new Promise((resolve, reject) => {
    const child = spawn('ffmpeg', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      const floor = parseFloorOutput(stderr);
      if (code !== 0 || !floor) {
        reject(new Error(`ffmpeg could not decode ${stream} (exit ${code}):\n${stderr.slice(-2000)}`));
        return;
      }
      resolve(floor);
    });
  });
}
