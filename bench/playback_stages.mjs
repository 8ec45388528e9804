// The stages of playback, told apart by the threads that run them (thread names as WebKit and
// GStreamer give them; threads a library starts inherit their creator's name, so the decoder's
// own worker threads count with the thread that feeds it):
//   decode             the decoders run in the streaming threads of decodebin3's multiqueue;
//   colour conversion  playsink's video queue pushes each frame through videoconvert (I420 to
//                      BGRx, one thread) into WebKit's video sink;
//   web main thread    the page's scripts (hls.js, the page), style, layout, and without
//                      accelerated compositing the painting of each frame, scaled, into the
//                      backing store;
//   compositing        the compositor thread and the GL rasteriser's threads (llvmpipe without
//                      a GPU), or Skia's painting threads;
//   window             the UI process: taking each new picture from the web process and drawing
//                      it into the window;
//   media feed         demuxing and feeding the appended segments (WebKit's media source, the
//                      parser queues), audio;
//   network            the network process fetching the segments.
const STAGES = [
  ['decode', (kind, name) => kind === 'web process' && /^multiqueue#:src$/.test(name)],
  ['colour conversion', (kind, name) => kind === 'web process' && name === 'vqueue:src'],
  ['web main thread', (kind, name) => kind === 'web process' && name.startsWith('WebKitWebProces')],
  ['compositing', (kind, name) => kind === 'web process' && /Compositor|llvmpipe|Paint|Skia/i.test(name)],
  ['window (UI process)', (kind) => kind === 'UI process'],
  ['media feed', (kind, name) => kind === 'web process' && /queue|src|appsink|parse|audio|pulse|alsa/i.test(name)],
  ['network', (kind) => kind === 'network process'],
];

export const STAGE_NAMES = [...STAGES.map(([stage]) => stage), 'other threads', 'threads that ended'];

// Seconds by stage from the seconds by thread row ("<kind of process>: <thread name>") and the
// tree's total; what ended threads used is known only from the total.
export function stagesOf({ seconds, byThread }) {
  const stages = Object.fromEntries(STAGE_NAMES.map((stage) => [stage, 0]));
  let counted = 0;
  for (const [row, used] of Object.entries(byThread)) {
    const split = row.indexOf(': ');
    const kind = row.slice(0, split);
    const name = row.slice(split + 2);
    const stage = STAGES.find(([, matches]) => matches(kind, name))?.[0] ?? 'other threads';
    stages[stage] += used;
    counted += used;
  }
  stages['threads that ended'] = Math.max(0, seconds - counted);
  return stages;
}
