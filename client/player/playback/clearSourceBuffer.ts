// Aborts the buffer's pending append and removes every range it holds, one after another: a
// SourceBuffer refuses a removal while it is still busy with the previous one.
export async function clearSourceBuffer(buffer: SourceBuffer): Promise<void> {
  buffer.abort();
  const ranges: [number, number][] = [];
  for (let i = 0; i < buffer.buffered.length; i++)
    ranges.push([buffer.buffered.start(i), buffer.buffered.end(i)]);
  for (const [start, end] of ranges) {
    buffer.remove(start, end);
    if (buffer.updating) await updateEnded(buffer);
  }
}

const updateEnded = (buffer: SourceBuffer) =>
  new Promise<void>((resolve, reject) => {
    const done = () => {
      buffer.removeEventListener('updateend', done);
      buffer.removeEventListener('error', failed);
      resolve();
    };
    const failed = () => {
      buffer.removeEventListener('updateend', done);
      buffer.removeEventListener('error', failed);
      reject(new Error('SourceBuffer error while removing'));
    };
    buffer.addEventListener('updateend', done);
    buffer.addEventListener('error', failed);
  });
